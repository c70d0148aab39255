/*
 * Holds the number rules of the program to tables of named cases: reading a number from typed
 * text, writing whole and real numbers, rounding to 16 bits and dividing rounded whole numbers.
 * Each table has a struct for a case, a parameterized fixture that carries it, one test body that
 * makes a single call, and an instantiation that lists the values. The cases share no state and
 * may run in any order. A new rule or edge case is added as a row, with no change to the test
 * body.
 */
#include "logic/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zorvadin {
namespace {

struct TextValueCase {
  const char* name;
  // GoogleTest finds this friend through the argument's type and prints the case name in its
  // messages, instead of the raw bytes of the struct.
  friend void PrintTo(const TextValueCase& c, std::ostream* os) { *os << c.name; }
  const char* text;
  double value;
};

class TextValueTest : public ::testing::TestWithParam<TextValueCase> {};

// The double comparison tolerates a few units in the last place, which suits the 30-digit case,
// and it takes infinity as equal to infinity. The text is added to the message because the case
// name alone does not show what was read.
TEST_P(TextValueTest, ReadsTheLeadingNumber) {
  EXPECT_DOUBLE_EQ(TextValue(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Blanks, tabs and line feeds are dropped before reading, so "1 e 2" becomes "1e2" and gives 100,
// but a carriage return is kept and ends the number, so "5\r0" gives 5. An exponent without digits
// is ignored: "1e-" gives 1. After "&O" the digit 8 ends the number, so "&O18" gives 1, while
// "&12" has no base letter and gives 0. Text that does not begin with a number reads as 0 and is
// no error. The last argument turns each name into part of the test's name, so names must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextValueTest,
    ::testing::Values(
        TextValueCase{"Plain", "500", 500}, TextValueCase{"BlanksInside", " 5 0", 50},
        TextValueCase{"TabAndLineFeed", "\t5\n0", 50},
        TextValueCase{"CarriageReturnStops", "5\r0", 5}, TextValueCase{"TrailingLetter", "50a", 50},
        TextValueCase{"Negative", "-5", -5}, TextValueCase{"PlusSign", "+5", 5},
        TextValueCase{"DoubleSign", "--5", 0}, TextValueCase{"LeadingPoint", ".5", 0.5},
        TextValueCase{"TrailingPoint", "5.", 5}, TextValueCase{"SecondPointStops", "1.2.3", 1.2},
        TextValueCase{"PointAlone", ".", 0}, TextValueCase{"Exponent", "1e2", 100},
        TextValueCase{"ExponentWithBlanks", "1 e 2", 100},
        TextValueCase{"UpperExponent", "1E2", 100}, TextValueCase{"DExponent", "1D2", 100},
        TextValueCase{"LowerDExponent", "1d2", 100}, TextValueCase{"NegativeExponent", "5e-1", 0.5},
        TextValueCase{"ExponentWithPlus", "5e+1", 50}, TextValueCase{"IncompleteExponent", "1e", 1},
        TextValueCase{"ExponentSignOnly", "1e-", 1}, TextValueCase{"Comma", "5,5", 5},
        TextValueCase{"Empty", "", 0}, TextValueCase{"Letters", "abc", 0},
        TextValueCase{"Blanks", "   ", 0}, TextValueCase{"Hex", "&HFF", 255},
        TextValueCase{"LowerHex", "&hff", 255}, TextValueCase{"HexStopsAtNonDigit", "&H1G", 1},
        TextValueCase{"HexWithoutDigits", "&H", 0}, TextValueCase{"Octal", "&O17", 15},
        TextValueCase{"LowerOctal", "&o17", 15}, TextValueCase{"OctalStopsAtEight", "&O18", 1},
        TextValueCase{"AmpersandAlone", "&", 0}, TextValueCase{"AmpersandDigits", "&12", 0},
        TextValueCase{"Cyrillic", "Ф5", 0},
        TextValueCase{"ManyDigits", "123456789012345678901234567890", 1.2345678901234568e29},
        TextValueCase{"HugeExponentOverflows", "1e99999999999999999999",
                      std::numeric_limits<double>::infinity()},
        TextValueCase{"TinyExponentUnderflows", "1e-99999999999999999999", 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct IntTextCase {
  const char* name;
  friend void PrintTo(const IntTextCase& c, std::ostream* os) { *os << c.name; }
  int n;
  const char* text;
};

class IntTextTest : public ::testing::TestWithParam<IntTextCase> {};

TEST_P(IntTextTest, WritesDigits) { EXPECT_EQ(IntText(GetParam().n), GetParam().text); }

// The two ends of the 16-bit range are included to show that the sign and all five digits are
// written.
INSTANTIATE_TEST_SUITE_P(Numbers, IntTextTest,
                         ::testing::Values(IntTextCase{"Weight", 57, "57"},
                                           IntTextCase{"Zero", 0, "0"},
                                           IntTextCase{"Negative", -8, "-8"},
                                           IntTextCase{"Lowest16Bit", -32768, "-32768"},
                                           IntTextCase{"Highest16Bit", 32767, "32767"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RealTextCase {
  const char* name;
  friend void PrintTo(const RealTextCase& c, std::ostream* os) { *os << c.name; }
  double x;
  // A string, not a single character, because a decimal separator can take several bytes.
  const char* separator;
  const char* text;
};

class RealTextTest : public ::testing::TestWithParam<RealTextCase> {};

TEST_P(RealTextTest, WritesShortestForm) {
  EXPECT_EQ(RealText(GetParam().x, GetParam().separator), GetParam().text);
}

// At most fifteen significant digits are written, which hides binary noise: 7777 - 0.7 * 7777 is
// not exact in a double but gives "2333.1". Trailing zeros and an unneeded separator are left out,
// so 880 has neither, whatever the separator. Negative zero loses its sign. 9e9 is still written
// in full, while 1e20 needs more than fifteen digits and turns to "1E+20". The exponent has a sign
// and at least two digits, and the separator applies before it as well: "1,5E-07".
INSTANTIATE_TEST_SUITE_P(Numbers, RealTextTest,
                         ::testing::Values(RealTextCase{"Whole", 880, ".", "880"},
                                           RealTextCase{"WholeWithCommaLocale", 880, ",", "880"},
                                           RealTextCase{"FractionPoint", 500.5, ".", "500.5"},
                                           RealTextCase{"FractionComma", 500.5, ",", "500,5"},
                                           RealTextCase{"FifteenDigits", 7777 - 0.7 * 7777, ".",
                                                        "2333.1"},
                                           RealTextCase{"Negative", -99, ".", "-99"},
                                           RealTextCase{"NegativeFraction", -2.5, ",", "-2,5"},
                                           RealTextCase{"Zero", 0, ".", "0"},
                                           RealTextCase{"NegativeZero", -0.0, ".", "0"},
                                           RealTextCase{"Third", 1.0 / 3, ".", "0.333333333333333"},
                                           RealTextCase{"LargeWhole", 9e9, ".", "9000000000"},
                                           RealTextCase{"Exponent", 1e20, ",", "1E+20"},
                                           RealTextCase{"SmallExponent", 1.5e-7, ",", "1,5E-07"}),
                         [](const auto& info) { return std::string(info.param.name); });

// This separator is one character but two bytes in UTF-8, so it must be inserted whole.
TEST(RealTextTest, SeparatorMayBeLongerThanOneByte) { EXPECT_EQ(RealText(2.5, "٫"), "2٫5"); }

struct RoundCase {
  const char* name;
  friend void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }
  double x;
  int rounded;
};

class RoundToInt16Test : public ::testing::TestWithParam<RoundCase> {};

// Out-of-range values must be caught before the conversion to an integer, since C++ leaves such a
// conversion of a double undefined.
TEST_P(RoundToInt16Test, RoundsHalfToEvenAndSaturates) {
  EXPECT_EQ(RoundToInt16(GetParam().x), GetParam().rounded);
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, and the same holds below zero.
// 32767.4 rounds back into the range, whereas 40000 and infinity stop at 32767 and their negative
// counterparts at -32768. A value that is not a number has no nearer end and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Numbers, RoundToInt16Test,
    ::testing::Values(RoundCase{"HalfDown", 2.5, 2}, RoundCase{"HalfUp", 3.5, 4},
                      RoundCase{"NegativeHalf", -2.5, -2}, RoundCase{"NegativeOddHalf", -3.5, -4},
                      RoundCase{"BelowHalf", 2.4999, 2}, RoundCase{"AboveHalf", 2.5001, 3},
                      RoundCase{"Whole", 450, 450}, RoundCase{"HighestInRange", 32767.4, 32767},
                      RoundCase{"LowestInRange", -32768, -32768},
                      RoundCase{"AboveRange", 40000, 32767},
                      RoundCase{"BelowRange", -1e300, -32768},
                      RoundCase{"Infinite", std::numeric_limits<double>::infinity(), 32767},
                      RoundCase{"NegativeInfinite", -std::numeric_limits<double>::infinity(),
                                -32768},
                      RoundCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct QuotientCase {
  const char* name;
  friend void PrintTo(const QuotientCase& c, std::ostream* os) { *os << c.name; }
  double a;
  double b;
  // Empty where the division has no result, so that failure is told apart from a quotient of 0.
  std::optional<std::int32_t> quotient;
};

class IntQuotientTest : public ::testing::TestWithParam<QuotientCase> {};

// Comparing optionals checks both whether there is a result and its value.
TEST_P(IntQuotientTest, DividesRoundedWholeNumbers) {
  EXPECT_EQ(IntQuotient(GetParam().a, GetParam().b), GetParam().quotient);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, IntQuotientTest,
    ::testing::Values(QuotientCase{"Plain", 880, 500, 1},
                      QuotientCase{"DivisorRoundsHalfToEven", 880, 500.5, 1},
                      QuotientCase{"NegativeDivisorTruncatesTowardZero", 880, -99, -8},
                      QuotientCase{"FractionalDivisorRoundsToEven", 880, 2.5, 440},
                      QuotientCase{"DividendRounds", 880.5, 1, 880},
                      QuotientCase{"DivisorRoundsToZero", 880, 0.5, std::nullopt},
                      QuotientCase{"ZeroDivisor", 880, 0, std::nullopt},
                      QuotientCase{"DivisorTooLarge", 880, 9e9, std::nullopt},
                      QuotientCase{"DividendTooLarge", 3e9, 2, std::nullopt},
                      QuotientCase{"LowestOverMinusOne", -2147483648.0, -1, std::nullopt},
                      QuotientCase{"HighestWhole", 2147483647.0, 1, 2147483647},
                      QuotientCase{"NotANumber", std::nan(""), 1, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvadin
