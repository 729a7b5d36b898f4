// A gzip member whose deflate data codes every byte as a literal of the fixed
// Huffman table: valid for any decoder and built without a compression
// library. It is no smaller than its input, but no byte of the input shows in
// it as it is, as in any compressed body. The stand-in uses it for answers
// that come compressed although the client asked for no encoding.
#pragma once

#include <string>
#include <string_view>

std::string GzipLiterals(std::string_view data);
