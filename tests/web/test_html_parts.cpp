/*
 * Checks the small HTML readers for links, table rows and table cells, each fed with a fragment of
 * markup as a string. The tests cover what is read from the fragment and also when: setters are
 * mixed with reads to show which values survive and which are taken from the markup again. A row
 * splits its text into cells and hands them out by index, as a list or as one joined string. A
 * cell gives its plain text and the font details found in its tags.
 */
#include <gtest/gtest.h>

#include "web/cHtmlRef.h"
#include "web/cHtmlTabCell.h"
#include "web/cHtmlTabRow.h"

namespace test_html_parts {

using web::cHtmlRef;
using web::cHtmlTabCell;
using web::cHtmlTabRow;

TEST(WebHtmlRef, ParsesTargetAndText) {
    struct Case {
        QString anchor;
        QString link, text;
    };
    // The target may be in double quotes, single quotes or none, with blanks around the equals
    // sign, and tag and attribute names match in either case. Tags nested inside the anchor are
    // dropped from the text while their content stays.
    const QList<Case> cases = {
        {QStringLiteral("<a href=\"http://x.example/p?a=1\"><b>粗体</b>文字</a>"),
         QStringLiteral("http://x.example/p?a=1"), QStringLiteral("粗体文字")},
        {QStringLiteral("<A HREF='/rel/page.html' target=_blank>Rel</A>"), QStringLiteral("/rel/page.html"),
         QStringLiteral("Rel")},
        {QStringLiteral("<a href = plain.html >Plain</a>"), QStringLiteral("plain.html"),
         QStringLiteral("Plain")},
        // only up to the first closing tag
        {QStringLiteral("<a href=\"a\">one</a>two</a>"), QStringLiteral("a"), QStringLiteral("one")},
    };
    for (const Case& c : cases) {
        cHtmlRef r(c.anchor);
        EXPECT_EQ(r.Link(), c.link) << c.anchor.toStdString();
        EXPECT_EQ(r.Text(), c.text);
        EXPECT_EQ(r.TextLink(), c.text + QStringLiteral(" ") + c.link);
    }
}

TEST(WebHtmlRef, WithoutTargetItParsesAtEveryRead) {
    // An empty link is what marks the anchor as not yet parsed. With no href the link stays empty,
    // so reading the text parses once more and overwrites what setText stored.
    cHtmlRef r(QStringLiteral("<a name=top>Top</a>"));
    EXPECT_TRUE(r.Link().isEmpty());
    r.setText(QStringLiteral("changed"));
    EXPECT_EQ(r.Text(), QStringLiteral("Top"));  // parsed again, the anchor's text comes back

    // a set target stops parsing; a new anchor starts it again
    cHtmlRef s(QStringLiteral("<a href=\"old\">Old</a>"));
    // The link must be set before the first read here: once it is filled, neither getter goes back
    // to the anchor, and the text set next to it is kept.
    s.setLink(QStringLiteral("mine"));
    s.setText(QStringLiteral("kept"));
    EXPECT_EQ(s.Link(), QStringLiteral("mine"));
    EXPECT_EQ(s.Text(), QStringLiteral("kept"));
    s.setAnchor(QStringLiteral("<a href=\"new\">New</a>"));
    EXPECT_EQ(s.Link(), QStringLiteral("new"));
    EXPECT_EQ(s.Text(), QStringLiteral("New"));
    // The target is still found in an anchor that never closes. The text is set before Link()
    // triggers the parse, so the check shows that parsing itself does not clear it.
    s.setAnchor(QStringLiteral("<a href=\"third\">"));
    s.setText(QStringLiteral("stays"));
    EXPECT_EQ(s.Link(), QStringLiteral("third"));
    EXPECT_EQ(s.Text(), QStringLiteral("stays"));  // no "</a>": the text is left alone
}

TEST(WebHtmlTabRow, CellsAndJoinedText) {
    struct Case {
        QString row;
        int32_t cells;
        QString joined;
    };
    // A cell holding just &nbsp; joins as an empty string but keeps its separator, giving "a~~c",
    // so later columns do not move. In the broken cell, removing CR LF also closes up the text,
    // turning "a", line break, "b" into "ab".
    const QList<Case> cases = {
        {QStringLiteral("no cells here"), 0, QString()},
        {QStringLiteral("<td>a</td><TD class=x>b</TD><td>c</td>"), 3, QStringLiteral("a~b~c")},
        {QStringLiteral("<td>a</td><td>&nbsp;</td><td>c</td>"), 3, QStringLiteral("a~~c")},
        // a cell broken over two lines is found once the row's CR LF pairs are gone
        {QStringLiteral("<td\r\nwidth=3>a\r\nb</td><td> <font color=red>z</font> </td>"), 2,
         QStringLiteral("ab~z")},
    };
    for (const Case& c : cases) {
        cHtmlTabRow r(c.row);
        EXPECT_EQ(r.CellCount(), c.cells) << c.row.toStdString();
        EXPECT_EQ(r.RowText(QStringLiteral("~")), c.joined);
        // Indexes run from 0 to the cell count minus 1; on either side of that range the result is
        // a null pointer, which callers have to check.
        EXPECT_EQ(r.Item(-1), nullptr);
        EXPECT_EQ(r.Item(c.cells), nullptr);
        EXPECT_EQ(r.CellTexts().size(), c.cells);
    }
    cHtmlTabRow nbsp(QStringLiteral("<td>a</td><td>&nbsp;</td><td>c</td>"));
    // Item and CellTexts give the cell's raw "&nbsp;", unlike RowText, which blanks it. Item is
    // also the first call on this row, so no earlier CellCount is needed to find the cells.
    EXPECT_EQ(nbsp.Item(1)->Text(), QStringLiteral("&nbsp;"));
    EXPECT_EQ(nbsp.CellTexts(), QStringList({"a", "&nbsp;", "c"}));

    // setting the row text forgets the cells
    nbsp.setRowStr(QStringLiteral("<td>only</td>"));
    EXPECT_EQ(nbsp.CellCount(), 1);
    EXPECT_EQ(nbsp.RowText(QStringLiteral("~")), QStringLiteral("only"));
}

TEST(WebHtmlTabCell, PlainText) {
    struct Case {
        QString element;
        QString text;
    };
    // Tags go first and then blanks and tabs at both ends, while the blank inside "粗 体" stays.
    // Entities are not decoded, and a cell with nothing but an image gives an empty text.
    const QList<Case> cases = {
        {QString(), QString()},
        {QStringLiteral("<td>  <b>粗</b> 体\t</td>"), QStringLiteral("粗 体")},
        {QStringLiteral("<td>&nbsp;x&amp;y</td>"), QStringLiteral("&nbsp;x&amp;y")},
        {QStringLiteral("<td><img src=a.gif></td>"), QString()},
    };
    for (const Case& c : cases) {
        cHtmlTabCell cell(c.element);
        EXPECT_EQ(cell.Text(), c.text) << c.element.toStdString();
    }
    cHtmlTabCell cell(QStringLiteral("<td>old</td>"));
    EXPECT_EQ(cell.Text(), QStringLiteral("old"));
    // Comes after a read on purpose: the new element has to replace the text already handed out
    // for the old one.
    cell.setDocument(QStringLiteral("<td>new</td>"));
    EXPECT_EQ(cell.Text(), QStringLiteral("new"));
}

TEST(WebHtmlTabCell, FontAttributes) {
    struct Case {
        QString element;
        QString face;
        // Zero stands for "not found" in all three numbers, so black and a missing colour look the
        // same. Colours are plain RRGGBB values: #FF0000 is 255 * 65536 = 16711680.
        int32_t size, fore, back;
        bool bold, italic, underline;
    };
    // Colours are read from hexadecimal notation, so the name "red" gives 0. Bold, italic and
    // underline each depend on their own tag, and the upper-case B counts as well.
    const QList<Case> cases = {
        {QString(), QString(), 0, 0, 0, false, false, false},
        {QStringLiteral("<td><font face=\"宋体\" size=\"3\" color=\"#FF0000\"><B>x</B></font></td>"),
         QStringLiteral("宋体"), 3, 0, 0, true, false, false},
        {QStringLiteral("<td><font color=\"#FF0000\">x</font></td>"), QString(), 0, 16711680, 0, false, false,
         false},
        {QStringLiteral("<td><font color=\"red\">x</font></td>"), QString(), 0, 0, 0, false, false, false},
        {QStringLiteral("<td style=\"background-color: #00ff80\"><i>x</i><u>y</u></td>"), QString(), 0, 0,
         0x00FF80, false, true, true},
        // the colour is read only where it ends the style attribute
        {QStringLiteral("<td style=\"background-color:#0000FF; width:3\">x</td>"), QString(), 0, 0, 0, false,
         false, false},
        // a bold tag with attributes is no match
        {QStringLiteral("<td><b class=k>x</b></td>"), QString(), 0, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        const cHtmlTabCell cell(c.element);
        // Adds the element to the message of any check that fails in this pass, since the checks
        // below print just the values.
        SCOPED_TRACE(c.element.toStdString());
        EXPECT_EQ(cell.FontName(), c.face);
        EXPECT_EQ(cell.FontSize(), c.size);
        EXPECT_EQ(cell.ForeColor(), c.fore);
        EXPECT_EQ(cell.BackColor(), c.back);
        EXPECT_EQ(cell.Bold(), c.bold);
        EXPECT_EQ(cell.Italic(), c.italic);
        EXPECT_EQ(cell.Underline(), c.underline);
    }
}

}  // namespace test_html_parts
