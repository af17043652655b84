#pragma once

// Parameterised rows under their own names. A row struct with a `name` member is printed by that
// name and a test instantiated with RowName is called by it, so that test names and failure
// messages carry no byte dump, which would differ between builds (pointers, padding).
//
// A test file brings the printer into the namespace of its rows, where GoogleTest's
// argument-dependent lookup finds it:
//
//     using TestRows::PrintTo;
//     INSTANTIATE_TEST_SUITE_P(Cases, Suite, testing::ValuesIn(Rows), TestRows::RowName);

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace TestRows {

template <class Row>
concept NamedRow = requires(const Row& row)
{
    std::string(row.name);
};

template <NamedRow Row>
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

inline constexpr auto RowName = []<NamedRow Row>(const testing::TestParamInfo<Row>& info) {
    return std::string(info.param.name);
};

} // namespace TestRows
