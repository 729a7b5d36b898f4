#include "support/ops_standin.h"

#include <cstdlib>

OpsStandinServer::OpsStandinServer(const std::vector<std::string>& extraArgs)
    : m_process(QUILLMERE_OPS_STANDIN_PATH, extraArgs) {}

std::string OpsStandinServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(Port()) + "/3.2";
}

std::vector<OpsRequestRecord> OpsStandinServer::Requests() const {
    std::vector<OpsRequestRecord> records;
    for (const std::string& line : m_process.LogLines()) {
        // The order of the indexes below is the log's column order. LogFields pads a short line
        // with empty fields, so fields[8] exists and an absent number reads as 0.
        const std::vector<std::string> fields = LogFields(line, 9);
        OpsRequestRecord record;
        record.ms = std::atoll(fields[0].c_str());
        record.connection = std::strtoull(fields[1].c_str(), nullptr, 10);
        record.method = fields[2];
        record.target = fields[3];
        record.authorization = fields[4];
        record.accept = fields[5];
        record.contentType = fields[6];
        record.body = fields[7];
        record.status = std::atoi(fields[8].c_str());
        records.push_back(std::move(record));
    }
    return records;
}
