/*
 * Loads a CSV file once and answers cell lookups by data row or by id, with a fallback for the
 * caller.
 */
#include "Tables.h"

#include "Common/csv.h"
#include "engine/platform/FileUtils.h"

namespace sample_art {

Table::Table(const std::string& dataRoot, const std::string& name) {
    if (auto data = eng::readWholeFile(dataRoot + "/csv/" + name)) {
        bytes_ = std::move(*data);
        // The terminator follows the data but is not counted in the length passed on.
        bytes_.push_back('\0');
        csv_ = parse_csv(bytes_.data(), static_cast<uint32_t>(bytes_.size() - 1));
    }
}

Table::~Table() {
    // Runs before bytes_ is destroyed, so the parsed buffer still exists here.
    if (csv_) free_csv(csv_);
}

int Table::rows() const {
    // Comparing before subtracting makes a table of headers alone give 0.
    return csv_ && csv_->rows > kCsvFirstDataRow ? static_cast<int>(csv_->rows - kCsvFirstDataRow) : 0;
}

std::string Table::text(int row, const char* column) const {
    return csv_text_f(csv_, row + static_cast<int>(kCsvFirstDataRow), column, "");
}

int Table::number(int row, const char* column, int otherwise) const {
    return csv_int_f(csv_, row + static_cast<int>(kCsvFirstDataRow), column, otherwise);
}

std::string Table::textOf(const std::string& id, const char* column) const {
    return csv_text_fid(csv_, id.c_str(), column, "");
}

int Table::numberOf(const std::string& id, const char* column, int otherwise) const {
    return csv_int_fid(csv_, id.c_str(), column, otherwise);
}

}  // namespace sample_art
