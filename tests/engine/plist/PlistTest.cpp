/*
 * Tests the plist reader, the writer and the conversions of a value. `parse` returns `nullopt` for
 * a document it refuses as a whole, but leaves out single entries it cannot read and keeps the
 * rest. The reading tests wrap a body in the usual header through `document`. The writing tests
 * pin the exact text once and otherwise parse the output again, so reader and writer are checked
 * against each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/plist/Plist.h"

namespace {

using eng::PlistArray;
using eng::PlistDict;
using eng::PlistValue;
namespace plist = eng::plist;

std::string document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// Builds `depth` arrays, each inside the one before; a depth of 2 gives an empty array within an
// array. Called with `kMaxDepth` and with one more, it tests both sides of the limit.
std::string nested(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<array>";
        close += "</array>";
    }
    return document(open + close);
}

// --- reading ------------------------------------------------------------------------------

TEST(PlistParse, ReadsEveryValueType) {
    const auto value = plist::parse(document(R"(
        <dict>
            <key>count</key><integer>-42</integer>
            <key>ratio</key><real>0.25</real>
            <key>name</key><string>Tess &amp; Ellon</string>
            <key>on</key><true/>
            <key>off</key><false/>
            <key>list</key><array><integer>1</integer><string>two</string><dict/></array>
            <key>empty</key><string/>
        </dict>)"));
    // The escaped ampersand is decoded, and the self-closing string and dict are read as empty
    // values, not skipped.
    ASSERT_TRUE(value && value->isDict());
    const PlistDict& d = value->asDict();
    EXPECT_EQ(d.at("count"), PlistValue(std::int64_t{-42}));
    EXPECT_EQ(d.at("ratio"), PlistValue(0.25));
    EXPECT_EQ(d.at("name"), PlistValue("Tess & Ellon"));
    EXPECT_EQ(d.at("on"), PlistValue(true));
    EXPECT_EQ(d.at("off"), PlistValue(false));
    EXPECT_EQ(d.at("list"), PlistValue(PlistArray{1, "two", PlistDict{}}));
    EXPECT_EQ(d.at("empty"), PlistValue(""));
    EXPECT_EQ(d.size(), 7u);
}

TEST(PlistParse, RefusesBadDocuments) {
    const std::string good = document("<dict><key>a</key><integer>1</integer></dict>");
    // All of these fail as a whole, with no partial result. Cutting 4 characters stops halfway
    // through the closing plist tag, so the root is never closed. A bare dict is refused as well,
    // because the root element has to be plist.
    const std::string cases[] = {
        "",
        "not xml at all",
        good.substr(0, good.size() - 4),                  // truncated mid-tag
        "<plist><dict><key>a</key>",                      // unclosed
        "<dict><key>a</key><integer>1</integer></dict>",  // wrong root
        "<?xml version=\"1.0\"?><root><dict/></root>",
        nested(plist::kMaxDepth + 1),
    };
    for (const auto& xml : cases) EXPECT_EQ(plist::parse(xml), std::nullopt) << xml.substr(0, 80);
}

TEST(PlistParse, DepthAndSizeLimits) {
    EXPECT_TRUE(plist::parse(nested(plist::kMaxDepth)).has_value());
    // The text alone is as long as the cap, so the tags around it push the document over.
    std::string huge = document("<string>" + std::string(plist::kMaxDocumentBytes, 'x') + "</string>");
    EXPECT_EQ(plist::parse(huge), std::nullopt);
    // Header and tags add 85 characters, so holding back 200 leaves the document 115 under the
    // cap.
    const auto justUnder =
        document("<string>" + std::string(plist::kMaxDocumentBytes - 200, 'x') + "</string>");
    ASSERT_LE(justUnder.size(), plist::kMaxDocumentBytes);
    EXPECT_TRUE(plist::parse(justUnder).has_value());
}

TEST(PlistParse, SkipsWhatItCannotRead) {
    // An unreadable value disappears together with its key. 9223372036854775808 is one above the
    // 64-bit maximum and is skipped, not clamped; "orphan" is followed by another key, so it has
    // no value. Blanks and a plus sign around 7 are accepted. In the array the bad elements leave
    // no gap: of four, 3 and -1500.0 remain, at indexes 0 and 1.
    const auto value = plist::parse(document(R"(
        <dict>
            <key>when</key><date>2024-01-01T00:00:00Z</date>
            <key>blob</key><data>AAEC</data>
            <key>notANumber</key><integer>12abc</integer>
            <key>tooBig</key><integer>9223372036854775808</integer>
            <key>orphan</key>
            <key>kept</key><integer> +7 </integer>
            <key>list</key><array><data>AA==</data><integer>3</integer><real>x</real><real>-1.5e3</real></array>
        </dict>)"));
    ASSERT_TRUE(value && value->isDict());
    EXPECT_EQ(value->asDict(), (PlistDict{{"kept", 7}, {"list", PlistArray{3, -1500.0}}}));
}

TEST(PlistParse, RootMayBeAnyValueOrNothing) {
    EXPECT_EQ(plist::parse(document("<integer>5</integer>")), PlistValue(5));
    // An empty root is a success that holds an empty value, which is not the same as `nullopt`.
    EXPECT_EQ(plist::parse(document("")), PlistValue());
    EXPECT_EQ(plist::parse("<plist version=\"1.0\"/>"), PlistValue());
}

TEST(PlistParse, IntegerExtremes) {
    EXPECT_EQ(plist::parse(document("<integer>9223372036854775807</integer>")),
              PlistValue(std::numeric_limits<std::int64_t>::max()));
    // The minimum is one further from zero than the maximum, so a reader that parsed the digits as
    // a positive number and then negated it would overflow here.
    EXPECT_EQ(plist::parse(document("<integer>-9223372036854775808</integer>")),
              PlistValue(std::numeric_limits<std::int64_t>::min()));
}

// --- writing ------------------------------------------------------------------------------

TEST(PlistSerialize, WritesTheStandardLayout) {
    // Given as b, a, c, the keys are written as a, b, c. The root dict is not indented; each level
    // inside it adds one tab, and an empty dict shrinks to a single self-closing tag.
    const PlistDict d{{"b", 2}, {"a", PlistArray{true, "x"}}, {"c", PlistDict{}}};
    EXPECT_EQ(plist::serialize(PlistValue(d)),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>a</key>\n"
              "\t<array>\n"
              "\t\t<true/>\n"
              "\t\t<string>x</string>\n"
              "\t</array>\n"
              "\t<key>b</key>\n"
              "\t<integer>2</integer>\n"
              "\t<key>c</key>\n"
              "\t<dict/>\n"
              "</dict>\n"
              "</plist>\n");
}

TEST(PlistSerialize, RoundTripsValues) {
    // The reals must be written with enough digits to come back exactly equal, 0.1 among them. The
    // long string holds a carriage return and line feed pair, which XML's line-end rules turn into
    // a lone line feed when it stands raw in the text, and it ends in blanks that must not be
    // trimmed.
    const PlistValue cases[] = {
        PlistDict{{"KEY_HEIGHT_SCORE_GAME_PUZZLE", 1234}, {"IS_SAVE_GAME_PUZZLE", 0}},
        PlistDict{{"n", PlistArray{PlistArray{PlistDict{{"deep", -1}}}}}, {"empty", PlistArray{}}},
        PlistValue(std::numeric_limits<std::int64_t>::min()),
        PlistValue(0.1),
        PlistValue(-1e300),
        PlistValue(std::numeric_limits<double>::infinity()),
        PlistValue("<&> \"quotes\" 'single' \t tab\nline\r\nwindows  spaced  "),
        PlistValue(PlistDict{{"<key & odd>", "v"}, {"", ""}}),
        PlistValue("caf\xc3\xa9 \xe2\x9c\x93"),
    };
    for (const auto& value : cases) {
        const std::string text = plist::serialize(value);
        EXPECT_EQ(plist::parse(text), value) << text;
    }
}

// The text is split into pieces because a hex escape takes in every hex digit after it: with "b"
// directly behind \x02, both would be read as one character.
TEST(PlistSerialize, OutputAlwaysParses) {
    // XML cannot carry most control characters: they are dropped rather than written raw.
    const PlistValue value(PlistDict{{"k\x01",
                                      "a\x02"
                                      "b\x1f"
                                      "c"},
                                     {"none", PlistValue()}});
    const auto back = plist::parse(plist::serialize(value));
    ASSERT_TRUE(back.has_value());
    // The key loses its control character and becomes "k". The entry "none" holds an empty value
    // and is left out altogether, key included.
    EXPECT_EQ(*back, PlistValue(PlistDict{{"k", "abc"}}));
    // NaN is not equal to itself, so it cannot join the round-trip list and is checked by type and
    // `isnan`.
    const auto nan = plist::parse(plist::serialize(PlistValue(std::nan(""))));
    ASSERT_TRUE(nan && nan->isReal());
    EXPECT_TRUE(std::isnan(nan->asReal()));
}

// --- conversions --------------------------------------------------------------------------

TEST(PlistValue, ToIntTable) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        PlistValue value;
        int expected;
    };
    // Numbers beyond the range of int are clamped to the nearer end, as text too: 5,000,000,000
    // gives `kMax`. Reals are cut toward zero, so -3.9 gives -3. Text has to be one whole integer
    // with at most one sign directly before the digits and blanks only outside: " 42 " works,
    // while "1.5" and "- 7" give the fallback. So do NaN, arrays, dicts and the empty value.
    const Case cases[] = {
        {PlistValue(41), 41},
        {PlistValue(std::int64_t{5'000'000'000}), kMax},
        {PlistValue(std::int64_t{-5'000'000'000}), kMin},
        {PlistValue(-3.9), -3},
        {PlistValue(3.9), 3},
        {PlistValue(1e20), kMax},
        {PlistValue(-1e20), kMin},
        {PlistValue(std::nan("")), -1},
        {PlistValue(" 42 "), 42},
        {PlistValue("\t-17\n"), -17},
        {PlistValue("+8"), 8},
        {PlistValue("99999999999999999999"), kMax},
        {PlistValue("-99999999999999999999"), kMin},
        {PlistValue("4x"), -1},
        {PlistValue("1.5"), -1},
        {PlistValue("+-7"), -1},
        {PlistValue("- 7"), -1},
        {PlistValue(""), -1},
        {PlistValue("   "), -1},
        {PlistValue(true), 1},
        {PlistValue(false), 0},
        {PlistValue(PlistArray{1}), -1},
        {PlistValue(PlistDict{}), -1},
        {PlistValue(), -1},
    };
    // The fallback is -1 because 0 is also a real result here, for `false`.
    for (const auto& c : cases) EXPECT_EQ(c.value.toInt(-1), c.expected) << plist::serialize(c.value);
    EXPECT_EQ(PlistValue().toInt(), 0) << "the fallback defaults to 0";
}

// Unlike `toInt`, these accessors do not convert: the integer 3 read as a real gives 0.0. A zero
// or empty result therefore does not prove the type, which has to be asked with `isInteger` and
// the like.
TEST(PlistValue, AccessorsOfTheWrongTypeGiveEmptyValues) {
    const PlistValue number(3);
    EXPECT_TRUE(number.isInteger());
    EXPECT_FALSE(number.isDict());
    EXPECT_TRUE(number.asDict().empty());
    EXPECT_TRUE(number.asArray().empty());
    EXPECT_EQ(number.asString(), "");
    EXPECT_EQ(number.asReal(), 0.0);
    EXPECT_FALSE(number.asBool());
    EXPECT_EQ(PlistValue("x").asInteger(), 0);
    EXPECT_EQ(number.asInteger(), 3);
}

}  // namespace
