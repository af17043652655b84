/*
 * Checks CSV text byte for byte in two dialects, then the order of the recording header. Numbers
 * become strings through Number or Readout before DataLine joins them with plain texts.
 */
#include "CsvWriter.hpp"

#include <gtest/gtest.h>

namespace {

using namespace MolvexAnalysis;
using MolvexMain::TReadout;

TEST(CsvFormat, StandardDialectQuotesTheHeaderAndUsesPoints)
{
    const TCsvFormat csv(TCsvDialect::Standard, ',');
    EXPECT_EQ(csv.Preamble(), "");
    EXPECT_EQ(csv.HeaderLine({"Итерация", "Время"}), "\"Итерация\",\"Время\"\r\n");
    // The decimal comma passed in has no effect here. Only the fields holding a comma or a quote
    // are quoted, with inner quotes doubled.
    EXPECT_EQ(csv.DataLine({csv.Readout(TReadout::Iteration, 12), csv.Number(0.5L), "a,b", "say \"x\""}),
              "12,0.5,\"a,b\",\"say \"\"x\"\"\"\r\n");
}

TEST(CsvFormat, ExcelDialectHasBomSemicolonsAndTheUserSeparator)
{
    const TCsvFormat csv(TCsvDialect::ExcelRussian, ',');
    EXPECT_EQ(csv.Preamble(), "\xEF\xBB\xBF");
    EXPECT_EQ(csv.HeaderLine({"Итерация", "a;b"}), "Итерация;\"a;b\"\r\n");
    EXPECT_EQ(csv.DataLine({csv.Number(1.25L), csv.Readout(TReadout::ModelTime, 1e-15L)}), "1,25;1E-15\r\n");
}

TEST(CsvFormat, RecordingHeaderIsTheIterationThenTheCaptions)
{
    const auto header = ReadoutHeader();
    ASSERT_EQ(header.size(), 1u + MolvexMain::ReadoutCount);
    EXPECT_EQ(header.front(), "Итерация");
    EXPECT_EQ(header[1], MolvexMain::CaptionOf(TReadout::ModelTime));
}

} // namespace
