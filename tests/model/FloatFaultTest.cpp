// The model's floating-point error: which operations raise it, with which message, and that
// underflow and inexact results do not.
#include "FloatFault.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>

namespace {

using MolvexCore::Real;
using MolvexCore::TExt;
using MolvexCore::TFloatFault;
using MolvexCore::TFloatFaultKind;
using TestRows::PrintTo;

struct FaultCase {
    const char* name;
    std::function<TExt()> operation;
    TFloatFaultKind kind;
    const char* message;
};

const Real Infinity = std::numeric_limits<Real>::infinity();

const FaultCase FaultCases[] = {
    {"OneOverZero", [] { return TExt{1} / TExt{0}; }, TFloatFaultKind::DivisionByZero,
     "Floating point division by zero"},
    {"ZeroOverZero", [] { return TExt{0} / TExt{0}; }, TFloatFaultKind::InvalidOperation,
     "Invalid floating point operation"},
    {"InfinityMinusInfinity", [] { return TExt{Infinity} - TExt{Infinity}; }, TFloatFaultKind::InvalidOperation,
     "Invalid floating point operation"},
    {"RootOfNegative", [] { return MolvexCore::Sqrt(TExt{-1}); }, TFloatFaultKind::InvalidOperation,
     "Invalid floating point operation"},
    {"ProductBeyondTheRange", [] { return TExt{LDBL_MAX} * TExt{2}; }, TFloatFaultKind::Overflow,
     "Floating point overflow"},
    {"SumBeyondTheRange", [] { return TExt{LDBL_MAX} + TExt{LDBL_MAX}; }, TFloatFaultKind::Overflow,
     "Floating point overflow"},
};

class FloatFaults : public testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override { MolvexCore::ClearFloatFaults(); }
};

TEST_P(FloatFaults, RaisedAtTheOperationWithItsMessage)
{
    try {
        GetParam().operation();
        FAIL() << "no fault";
    } catch (const TFloatFault& fault) {
        EXPECT_EQ(fault.Kind(), GetParam().kind);
        EXPECT_STREQ(fault.what(), GetParam().message);
    }
    // Raising clears the flags: the next check must not report the same fault again.
    EXPECT_NO_THROW(MolvexCore::CheckFloatFaults());
}

INSTANTIATE_TEST_SUITE_P(Operations, FloatFaults, testing::ValuesIn(FaultCases), TestRows::RowName);

TEST(TFloatFault, UnderflowAndInexactPassSilently)
{
    MolvexCore::ClearFloatFaults();
    EXPECT_NO_THROW(TExt{LDBL_MIN} * TExt{LDBL_MIN});
    EXPECT_NO_THROW(TExt{LDBL_MIN} / TExt{3});
    EXPECT_NO_THROW(TExt{1} / TExt{3});
    EXPECT_NO_THROW(MolvexCore::Sqrt(TExt{2}));
}

// The library's square root and any double arithmetic raise their flags in the SSE unit, not in
// the x87 one: the check must see both.
TEST(TFloatFault, FlagOfTheSseUnitIsSeen)
{
    MolvexCore::ClearFloatFaults();
    volatile double zero = 0;
    volatile double quotient = zero / zero;
    static_cast<void>(quotient);
    try {
        MolvexCore::CheckFloatFaults();
        FAIL() << "the SSE invalid flag went unnoticed";
    } catch (const TFloatFault& fault) {
        EXPECT_EQ(fault.Kind(), TFloatFaultKind::InvalidOperation);
    }
}

} // namespace
