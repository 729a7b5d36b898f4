/*
 * Builds a gzip member in one string: a fixed ten-byte header, a single deflate block, then the
 * checksum and length of the input. GzipLiterals hands that string to a BitWriter, which appends
 * whole bytes to it and holds back up to seven bits. The block must therefore be flushed before
 * the trailer is appended, or its last bits would be missing in front of it.
 */
#include "tools/standin/gzip_literals.h"

#include <array>
#include <cstdint>

namespace {

std::uint32_t Crc32(std::string_view data) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char byte : data) {
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFU;
}

void AppendLittleEndian(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// Deflate packs its bits from the lowest bit of each byte up; a Huffman code
// goes in from its highest bit.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : m_out(out) {}

    // At most 7 bits wait here between calls, so a count of up to 25 fits into the 32 bits; the
    // callers pass 9 at most.
    void Bits(std::uint32_t value, int count) {
        m_bits |= value << m_count;
        m_count += count;
        while (m_count >= 8) {
            m_out += static_cast<char>(m_bits & 0xFF);
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    // Reversing makes Bits send the highest bit first: the 8-bit code 0x30, 00110000, goes in as
    // 00001100.
    void Code(std::uint32_t code, int length) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) {
            reversed = (reversed << 1) | ((code >> i) & 1);
        }
        Bits(reversed, length);
    }
    void Flush() {
        if (m_count > 0) {
            m_out += static_cast<char>(m_bits & 0xFF);
            m_bits = 0;
            m_count = 0;
        }
    }

private:
    std::string& m_out;
    std::uint32_t m_bits = 0;
    int m_count = 0;
};

} // namespace

std::string GzipLiterals(std::string_view data) {
    // ID1 ID2, deflate, no flags, no time, no extra flags, unknown system.
    std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    BitWriter writer(out);
    writer.Bits(1, 1); // the last block
    writer.Bits(1, 2); // coded with the fixed table
    for (const char c : data) {
        const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(c));
        // 'A' (65) gets the 8-bit code 0x71; byte 200 gets the 9-bit code 0x190 + 56 = 0x1C8.
        if (byte < 144) {
            writer.Code(0x30 + byte, 8);
        } else {
            writer.Code(0x190 + byte - 144, 9);
        }
    }
    writer.Code(0, 7); // end of block
    writer.Flush();
    AppendLittleEndian(out, Crc32(data));
    // Gzip stores the length modulo 2^32.
    AppendLittleEndian(out, static_cast<std::uint32_t>(data.size() & 0xFFFFFFFFU));
    return out;
}
