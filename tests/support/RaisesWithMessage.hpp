#pragma once

// "This call raises this error with this message" as one assertion, in the place of a try block
// per test. The failure names the call and what it raised instead; checks of the state the error
// left behind follow the assertion.
//
//     ASSERT_RAISES(model->SetupMolecules(), TFloatFault, "Invalid floating point operation");
//
// ASSERT_ ends the test on failure, EXPECT_ goes on (inside loops).

#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <string>

namespace FaultTesting {

// The messages compare as C strings, as what() gives them.
template <class Error, class Call>
testing::AssertionResult RaisesWithMessage(const char* callText, Call&& call, const std::string& message)
{
    try {
        call();
    } catch (const Error& error) {
        if (std::strcmp(error.what(), message.c_str()) == 0) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << callText << " raised \"" << error.what() << "\", expected \"" << message << "\"";
    } catch (const std::exception& other) {
        return testing::AssertionFailure() << callText << " raised another error: " << other.what();
    }
    return testing::AssertionFailure() << callText << " raised nothing, expected \"" << message << "\"";
}

} // namespace FaultTesting

// The switch keeps a following `else` from binding to the macro's `if`, as GoogleTest's own do.
#define MOLVEX_RAISES_(statement, ErrorType, expectedMessage, onFailure)                                               \
    switch (0)                                                                                                         \
    case 0:                                                                                                            \
    default:                                                                                                           \
        if (const ::testing::AssertionResult molvexRaised = ::FaultTesting::RaisesWithMessage<ErrorType>(              \
                #statement, [&] { statement; }, expectedMessage)) {                                                    \
        } else                                                                                                         \
            onFailure() << molvexRaised.message()

#define EXPECT_RAISES(statement, ErrorType, expectedMessage)                                                           \
    MOLVEX_RAISES_(statement, ErrorType, expectedMessage, ADD_FAILURE)
#define ASSERT_RAISES(statement, ErrorType, expectedMessage) MOLVEX_RAISES_(statement, ErrorType, expectedMessage, FAIL)
