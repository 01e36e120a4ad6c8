/*
 * Tests for loading the numbered text slots from a text file and for filling their number
 * templates. Each loading test writes the file into a TempFolder, often seeds every slot with a
 * marker, calls load_ui_texts and then checks which slots took file lines, which were cleared and
 * which kept the marker. The template tests pin down which printf-style conversions
 * format_template fills in and which it returns as plain text. The last test loads each language
 * file from the source tree and checks the push line that push_line_slot and format_slot produce
 * for several counts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "assets/ui_texts.h"
#include "screens/result.h"
#include "test_support.h"

namespace {

std::string numbered_lines(int count, const char* ending = "\n", bool last_ending = true) {
    std::string text;
    for (int i = 0; i < count; i++) {
        text += "line " + std::to_string(i + 1);
        if (i + 1 < count || last_ending) text += ending;
    }
    return text;
}

// Puts one marker into every slot, so that a test can tell the slots the loader rewrote from those
// it left alone.
void fill_slots(const std::string& value) {
    for (std::string& slot : ui_texts.slot) slot = value;
}

}  // namespace

TEST(UiTexts, FileOfFiftyLinesWithoutAFinalLineEnd) {
    TempFolder folder;
    folder.write("media/tekstyOrvo.txt", numbered_lines(50, "\n", false));
    fill_slots("old");
    load_ui_texts();
    EXPECT_EQ(ui_texts.slot[0], "line 1");
    EXPECT_EQ(ui_texts.slot[49], "line 50");
    EXPECT_EQ(ui_texts.slot[50], "old");  // slots past 49 are never filled
}

TEST(UiTexts, ShortFileEmptiesOneSlotAndKeepsTheRest) {
    TempFolder folder;
    folder.write("media/tekstyOrvo.txt", numbered_lines(40));
    fill_slots("old");
    load_ui_texts();
    EXPECT_EQ(ui_texts.slot[39], "line 40");
    // The first slot after the file's last line is cleared, while slots 41 to 49 keep the marker.
    EXPECT_EQ(ui_texts.slot[40], "");
    EXPECT_EQ(ui_texts.slot[41], "old");
    EXPECT_EQ(ui_texts.slot[49], "old");
}

TEST(UiTexts, LongFileAndCarriageReturns) {
    TempFolder folder;
    folder.write("media/tekstyOrvo.txt", numbered_lines(60, "\r\n"));
    load_ui_texts();
    EXPECT_EQ(ui_texts.slot[0], "line 1");
    EXPECT_EQ(ui_texts.slot[49], "line 50");
}

TEST(UiTexts, MissingFileKeepsEarlierTexts) {
    TempFolder folder;
    // No file is written here, so the loader finds none and every slot must keep this marker.
    fill_slots("earlier");
    load_ui_texts();
    EXPECT_EQ(ui_texts.slot[7], "earlier");
}

TEST(UiTexts, BrokenUtf8IsRepairedValidKeptAsIs) {
    TempFolder folder;
    folder.write("media/tekstyOrvo.txt", "Poziom \xc5\x82\xc3\xb3 ok\nbad \xc5 \xff \xed\xa0\x80 end\n");
    load_ui_texts();
    EXPECT_EQ(ui_texts.slot[0], "Poziom \xc5\x82\xc3\xb3 ok");
    EXPECT_EQ(ui_texts.slot[1], "bad ? ? ??? end");
}

TEST(UiTexts, TemplatesNeverReachPrintfUnchecked) {
    struct Case {
        const char* text;
        bool takes_number;
        const char* expected;
    } cases[] = {
        {"Level %d", true, "Level 42"},
        {"%3d pushes", true, " 42 pushes"},
        {"%-4d|", true, "42  |"},
        {"100%% done", false, "100% done"},
        {"%d and %d", true, "42 and %d"},
        {"no number %d", false, "no number %d"},
        {"%s %n %x", true, "%s %n %x"},
        {"%999999999d", true, "%999999999d"},
        {"%.5d", true, "%.5d"},
        {"ends with %", true, "ends with %"},
        {"%", false, "%"},
        {"%i levels", true, "42 levels"},
        {"%--------------------5d|", true, "42   |"},
    };
    // With takes_number false, only "%%" changes, to "%". With true, the first plain %d or %i is
    // filled, along with its '-' flags and width, any run of '-' counting as one; a second
    // conversion, a precision, a huge width or any other letter leaves the text as it stands.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format_template(c.text, c.takes_number, 42), c.expected);
    }
}

TEST(UiTexts, SlotsFormatWithTheirArgument) {
    // A slot template is formatted with its argument, and with none given "%%" still becomes "%".
    ui_texts.slot[15] = "%d levels";
    ui_texts.slot[14] = "Help 100%%";
    EXPECT_EQ(format_slot(15, 40), "40 levels");
    // The call without an argument leaves the "%%" formatting to the slot's template alone.
    EXPECT_EQ(format_slot(14), "Help 100%");
}

// The push line of the result screen as each language's file words it.
TEST(UiTexts, PushLinesCountByTheLanguage) {
    // The Polish cases expect three wordings: one for 1, one for 2 and 22, and one for 5, 12, 14,
    // 21 and 112, while Czech and English keep a single wording with the count.
    struct Case {
        const char* language;
        std::vector<std::pair<int, std::string>> lines;
    } cases[] = {
        {"pl",
         {{1, "1 pchnięcie"},
          {2, "2 pchnięcia"},
          {5, "5 pchnięć"},
          {12, "12 pchnięć"},
          {14, "14 pchnięć"},
          {21, "21 pchnięć"},
          {22, "22 pchnięcia"},
          {112, "112 pchnięć"}}},
        {"cs",
         {{1, "Počet posunů: 1"},
          {2, "Počet posunů: 2"},
          {5, "Počet posunů: 5"},
          {12, "Počet posunů: 12"},
          {14, "Počet posunů: 14"},
          {21, "Počet posunů: 21"},
          {22, "Počet posunů: 22"},
          {112, "Počet posunů: 112"}}},
        {"en", {{1, "Pushes: 1"}, {12, "Pushes: 12"}, {22, "Pushes: 22"}}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // Reads the language file shipped in the source tree; a language with no file fails at
        // once.
        std::ifstream file(source_dir() + "/media/lang/" + c.language + ".txt", std::ios::binary);
        ASSERT_TRUE(file) << c.language;
        // Copies the language file byte for byte into the scratch folder, where load_ui_texts
        // reads it.
        folder.write("media/tekstyOrvo.txt", std::string(std::istreambuf_iterator<char>(file), {}));
        load_ui_texts();
        for (auto& [pushes, line] : c.lines)
            EXPECT_EQ(format_slot(push_line_slot(pushes), pushes), line) << c.language << " " << pushes;
    }
}
