#include "writers/web_page.h"

#include "base/text.h"

#include <gtest/gtest.h>

#include <set>

namespace quill {
namespace {

struct WebPageFixture : ::testing::Test {
    Random random{77};
    WriterEnv env;
    WebPageFixture() {
        env.random = &random;
        env.credit_address = "quill.example";
    }
    std::string Page(const FragmentRequest& request) {
        MemorySink sink;
        WriteWebPage(request, env, sink);
        return sink.Take();
    }
};

std::string Head(const std::string& title, const std::string& background, const std::string& heading) {
    return "\xEF\xBB\xBF<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"UTF-8\">\r\n<title>" + title +
           "</title>\r\n<meta name=\"description\" content=\"Сайт учителя информатики quill.example\">\r\n"
           "<style type=\"text/css\">\r\nbody { font-family: Arial, Verdana; font-size: 18pt; }\r\n"
           "body { background-color: " + background + "; }\r\nh1 { color: " + heading + "; }\r\n"
           "h1 { text-shadow: 1px 1px 2px #555555; }\r\n</style>\r\n<body oncopy=\"return false;\">\r\n"
           "<h1>ЭТО ВЕБ-СТРАНИЦА.</h1>\r\n";
}

// The colours the writer will draw next, from a copy of the random source.
std::pair<std::string, std::string> NextColours(const Random& random) {
    Random copy = random;
    const char* backgrounds[] = {"Azure", "MintCream", "LightCyan", "LightYellow"};
    const char* headings[] = {"DarkRed", "Maroon", "Green", "Navy", "Purple"};
    const int b = copy(4);
    return {backgrounds[b], headings[copy(5)]};
}

TEST_F(WebPageFixture, ExactBytesForEveryRole) {
    const std::string end = "</body>\r\n</html>\r\n";
    struct Case {
        const char* role;
        FragmentRequest request;
        std::string body;
    };
    const Case cases[] = {
        {"decoy", {"", "/q/a/report.htm", "/q/b/x.txt", 0}, ""},
        {"first", {"Плохой учитель", "/q/a/report.htm", "/q/b/x.txt", 0},
         "<p>НАЧАЛО:<br>\r\n<b>Плохой учитель</b></p>\r\n<p>СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:<br>\r\n<b>/q/b/x.txt</b></p>\r\n"},
        {"middle", {"истину", "C:\\q\\report.htm", "C:\\q\\y.exe", 1},
         "<p>ПРОДОЛЖЕНИЕ:<br>\r\n<b>истину</b></p>\r\n<p>СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:<br>\r\n<b>C:\\q\\y.exe</b></p>\r\n"},
        {"last", {"конец", "report.htm", "", 4}, "<p>ОКОНЧАНИЕ:<br>\r\n<b>конец</b></p>\r\n"},
    };
    for (const Case& c : cases) {
        const auto [background, heading] = NextColours(random);
        EXPECT_EQ(Page(c.request), Head("report.htm", background, heading) + c.body + end) << c.role;
    }
}

TEST_F(WebPageFixture, LineCountsByRole) {
    EXPECT_EQ(SplitLines(Page({"", "a.htm", "", 0})).size(), 16u);
    EXPECT_EQ(SplitLines(Page({"f", "a.htm", "", 3})).size(), 18u);
    EXPECT_EQ(SplitLines(Page({"f", "a.htm", "n", 3})).size(), 20u);
}

TEST_F(WebPageFixture, TextsAreEscapedSoThePupilSeesThemAsWritten) {
    const std::string page = Page({"a < b & \"c\" > d", "/q/<x>&.htm", "/q/\"n\"&.txt", 0});
    EXPECT_NE(page.find("<b>a &lt; b &amp; &quot;c&quot; &gt; d</b></p>"), std::string::npos);
    EXPECT_NE(page.find("<title>&lt;x&gt;&amp;.htm</title>"), std::string::npos);
    EXPECT_NE(page.find("<b>/q/&quot;n&quot;&amp;.txt</b></p>"), std::string::npos);
}

TEST_F(WebPageFixture, EveryBackgroundAndHeadingColourTurnsUp) {
    std::set<std::string> backgrounds, headings;
    for (int i = 0; i < 200; ++i) {
        const std::string page = Page({"", "a.htm", "", 0});
        const size_t b = page.find("background-color: ") + 18;
        backgrounds.insert(page.substr(b, page.find(';', b) - b));
        const size_t h = page.find("h1 { color: ") + 12;
        headings.insert(page.substr(h, page.find(';', h) - h));
    }
    EXPECT_EQ(backgrounds.size(), 4u);
    EXPECT_EQ(headings.size(), 5u);
}

}  // namespace
}  // namespace quill
