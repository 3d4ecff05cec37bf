/*
 * Feeds saved board pages to the three board importers and checks the counts they return against
 * the working set they fill. Each importer takes a list of documents and reads the first one. With
 * a working set the media are added to it and its totals are shown through the services; with a
 * null set they come back in the result.
 */
#include <gtest/gtest.h>

#include "support/RecordingMainServices.h"
#include "workset/MediaWorkingSet.h"
#include "workset/webdoc/BoardMedia.h"

namespace test_board_media {

using web::cDocument;

namespace {

// One document whose text is set directly, so no file is involved.
std::vector<cDocument> pageDocs(const QString& page) {
    std::vector<cDocument> docs(1);
    docs[0].setSource(page);
    return docs;
}

// Two entries that parse (1 and 2 bets) and one whose picks are no media.
const QString k500Page = QStringLiteral(
    "[{\"code\\\":\\\"3,1,0,3,1,0,3,1,0,3,1,0,3,1\\\",\"nickname\":\"\\u7532\"},"
    "{\"code\\\":\\\"x,y\\\",\"nickname\":\"\\u4e59\"},"
    "{\"code\\\":\\\"31,1,0,3,1,0,3,1,0,3,1,0,3,1\\\",\"nickname\":\"\\u4e19\"}]");

}  // namespace

TEST(WebdocBoards, LinesBecomeMediaOfTheWorkingSet) {
    RecordingMainServices sv;
    MediaWorkingSet ws;
    ws.setServices(&sv);
    model::cQuarnelby old;
    // One media is already in the set, so the totals of the import and those of the set differ and
    // cannot be mixed up.
    old.Init(QStringLiteral("旧"), QStringLiteral("旧人"), QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
    ASSERT_TRUE(ws.AddMedia(old));

    auto docs = pageDocs(k500Page);
    const wsimport::ImportResult r = webdoc::Media500Page2Media(docs, 2, &ws);
    // These importers leave the file count at 0, also when media were added.
    EXPECT_EQ(r.Files, 0);
    EXPECT_EQ(r.Lines, 3);  // the unreadable entry is counted and dropped
    EXPECT_EQ(r.Media, 2);
    // Stakes of this import alone: 1 for the entry of single picks and 2 for the one with "31" in
    // its first match. The set below shows 4, because the old media adds 1.
    EXPECT_FLOAT_EQ(r.Stakes, 3.0f);
    ASSERT_EQ(ws.Count(), 3);
    EXPECT_EQ(ws.Item(2).Name(), QStringLiteral("500彩票网任9场擂台"));
    EXPECT_EQ(ws.Item(2).Author(), QStringLiteral("甲"));
    EXPECT_EQ(ws.Item(3).Author(), QStringLiteral("丙"));
    EXPECT_EQ(ws.MediaCount(), 3);
    EXPECT_FLOAT_EQ(ws.MediaStakes(), 4.0f);
    EXPECT_EQ(sv.mediaText, MediaWorkingSet::RecountText(3, 4));

    // the same page again adds its media again
    webdoc::Media500Page2Media(docs, 2, &ws);
    EXPECT_EQ(ws.Count(), 5);
}

TEST(WebdocBoards, APageWithoutLinesChangesNothing) {
    RecordingMainServices sv;
    MediaWorkingSet ws;
    ws.setServices(&sv);
    auto docs = pageDocs(QStringLiteral("<html><body>维护中</body></html>"));
    std::vector<cDocument> none;
    // Covers each importer on a page without entries, and an empty document list, where there is
    // no first document to read.
    for (const wsimport::ImportResult& r :
         {webdoc::SinaPage2Media(docs, &ws), webdoc::DiYiCaiPage2Media(docs, &ws),
          webdoc::Media500Page2Media(docs, 1, &ws), webdoc::SinaPage2Media(none, &ws)}) {
        EXPECT_EQ(r.Lines, 0);
        EXPECT_EQ(r.Media, 0);
        EXPECT_EQ(r.Stakes, 0.0f);
    }
    EXPECT_EQ(ws.Count(), 0);
    // Not one call reached the services, so an import that finds nothing starts no progress bar.
    EXPECT_TRUE(sv.calls.isEmpty());
}

TEST(WebdocBoards, OnlyTheFirstDocumentIsRead) {
    std::vector<cDocument> docs(2);
    docs[0].setSource(QStringLiteral(
        "<tr><td><a href=\"u?username=a\">甲</a></td><td>3,1,0,3,1,0,3,1,0,3,1,0,3,1</td>方案号"));
    // This page is as readable as the first and differs in its author, so reading it would show as
    // a second media.
    docs[1].setSource(QStringLiteral(
        "<tr><td><a href=\"u?username=b\">乙</a></td><td>3,1,0,3,1,0,3,1,0,3,1,0,3,1</td>方案号"));
    const wsimport::ImportResult r = webdoc::DiYiCaiPage2Media(docs, nullptr);
    ASSERT_EQ(r.media.size(), 1u);
    EXPECT_EQ(r.media[0].Name(), QStringLiteral("第一彩PK赛"));
    EXPECT_EQ(r.media[0].Author(), QStringLiteral("甲"));
}

}  // namespace test_board_media
