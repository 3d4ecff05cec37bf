// Common file dialogs through a scripted dialog service; the clipboard watch and the
// clipboard formats; the mouse-up button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPrinter>
#include <QUrl>
#include <tuple>
#include <vector>

#include "platform/ui/MouseUpButton.h"
#include "platform/ui/PrintDialogs.h"
#include "platform/vb/VbError.h"
#include "support/ScriptedDialogService.h"
#include "uikit/ClipboardWatch.h"
#include "uikit/GlobalMemory.h"
#include "uikit/cCommonDialog.h"
#include "uikit/cCustomClipboard.h"

namespace test_dialogs_clipboard {

namespace {

// A QChar, so that adding it to a QString puts a real zero character in the middle of the expected
// text; a "\0" inside a plain literal would end the string there on conversion.
const QChar NUL(u'\0');
// Two entries of description and pattern, divided by bars. Callers number entries from 1, so 1 is
// the issue files, 2 is all files and 3 is already past the end.
const QString kIssueFilter = QStringLiteral("期号文件(*.issue;*.txt)|*.issue;*.txt|所有文件 (*.*)|*.*");

// Holds the arguments that VBGetOpenFileName both reads and overwrites. After run() the members
// hold the results, no longer the inputs, so a test that wants the defaults again makes a new
// OpenCall.
struct OpenCall {
    QString filename, title, filter = kIssueFilter;
    bool readOnly = false;
    int32_t filterIndex = 1, flags = 530433;
    bool ok = false;
    bool run(cCommonDialog& d, bool multi = false) {
        ok = d.VBGetOpenFileName(filename, title, true, multi, readOnly, false, filter, filterIndex, "",
                                 "打开", "issue", nullptr, flags);
        return ok;
    }
};

TEST(CommonDialog, OpenReturnsPathTitleAndChosenFilter) {
    // Constructing the service makes it the one ui::dialogs() returns, which is how cCommonDialog
    // reaches it without being handed it. It must therefore be alive during the call under test,
    // or a real dialog could be asked for.
    ui::ScriptedDialogService dlg;
    // The scripted filter index counts from 0, the caller's from 1: the 1 queued here picks the
    // second entry and comes back as filterIndex 2. In the other direction the caller's 1 reaches
    // the request as 0.
    dlg.queueOpen(QStringList{"/data/a/x.txt"}, 1);
    cCommonDialog d;
    OpenCall c;
    c.filename = "/data/a/old.issue";
    ASSERT_TRUE(c.run(d));
    ASSERT_EQ(dlg.openRequests.size(), 1);
    const auto& req = dlg.openRequests[0];
    EXPECT_EQ(req.filters, (QList<ui::FileFilter>{{"期号文件(*.issue;*.txt)", "*.issue;*.txt"},
                                                  {"所有文件 (*.*)", "*.*"}}));
    EXPECT_EQ(req.filterIndex, 0);
    EXPECT_EQ(req.fileName, "/data/a/old.issue");
    EXPECT_EQ(req.defaultExt, "issue");
    EXPECT_TRUE(req.mustExist);
    EXPECT_FALSE(req.multiSelect);
    EXPECT_EQ(c.filename, "/data/a/x.txt");
    EXPECT_EQ(c.title, "x.txt");
    EXPECT_EQ(c.filterIndex, 2);
    // The full filter list is replaced by the chosen entry alone, description and pattern joined
    // by a zero character. Passing the same variable to another call would no longer offer both
    // entries.
    EXPECT_EQ(c.filter, QStringLiteral("所有文件 (*.*)") + NUL + "*.*");
    EXPECT_EQ(c.flags, 530433);
    EXPECT_EQ(d.APIReturn(), 1);
}

// The read-only box starts ticked with OFN_READONLY (in the usual flags 530433, or from the
// ReadOnly argument) and comes back ticked; without it ReadOnly stays as it was, also when the
// dialog is cancelled.
TEST(CommonDialog, ReadOnlyComesBackFromTheReturnedFlags) {
    // 530433 is 0x81801, so the first two rows differ in the lowest bit alone, and with it
    // ReadOnly turns true. In the third row the argument supplies the tick while flags is 0. The
    // last row is cancelled, and the bit in flags does not reach ReadOnly.
    struct Case {
        int32_t flags;
        bool readOnlyIn, chosen, readOnlyOut;
    } cases[] = {{530433, false, true, true},
                 {0x81800, false, true, false},
                 {0, true, true, true},
                 {530433, false, false, false}};
    for (const Case& k : cases) {
        // A fresh service for each case, so an answer left in the queue cannot serve the next one.
        ui::ScriptedDialogService dlg;
        if (k.chosen) dlg.queueOpen(QStringList{"/data/a/x.txt"}, 0);
        cCommonDialog d;
        OpenCall c;
        c.flags = k.flags;
        c.readOnly = k.readOnlyIn;
        EXPECT_EQ(c.run(d), k.chosen);
        EXPECT_EQ(c.readOnly, k.readOnlyOut) << k.flags << " " << k.readOnlyIn;
    }
}

TEST(CommonDialog, CancelEmptiesTheOutputs) {
    ui::ScriptedDialogService dlg;  // nothing queued: cancelled
    cCommonDialog d;
    OpenCall c;
    c.filename = "/x/y.txt";
    EXPECT_FALSE(c.run(d));
    // A cancel does not leave the inputs alone: name, filter, index and flags are all overwritten.
    // A caller that wants to keep the old file name has to test the return value and hold its own
    // copy.
    EXPECT_EQ(c.filename, "");
    EXPECT_EQ(c.filterIndex, -1);
    EXPECT_EQ(c.flags, 0);
    EXPECT_EQ(c.filter, "");
    EXPECT_EQ(d.APIReturn(), 0);

    QString name = "/x/out.txt", title, filter = kIssueFilter;
    int32_t index = 1, flags = 2;
    EXPECT_FALSE(d.VBGetSaveFileName(name, title, true, filter, index, "", "", "txt", nullptr, flags));
    EXPECT_EQ(index, 0);  // a cancelled save gives 0, not -1
    EXPECT_EQ(name, "");
}

TEST(CommonDialog, MultiSelectGivesFolderAndNamesAndAList) {
    ui::ScriptedDialogService dlg;
    // Answers are used up in order, one for each dialog: the first call takes the three files, the
    // second the single one.
    dlg.queueOpen(QStringList{"/m/a.txt", "/m/b.txt", "/m/c.txt"});
    dlg.queueOpen(QStringList{"/m/only.txt"});
    cCommonDialog d;
    OpenCall c;
    ASSERT_TRUE(c.run(d, true));
    EXPECT_TRUE(dlg.openRequests[0].multiSelect);
    // Several files come back as the folder without a closing slash, then the bare names, with
    // zero characters between them: four parts for three files. SplitFileNames joins the folder to
    // each name again.
    EXPECT_EQ(c.filename, QStringLiteral("/m") + NUL + "a.txt" + NUL + "b.txt" + NUL + "c.txt");
    EXPECT_EQ(d.Files(), (QStringList{"/m/a.txt", "/m/b.txt", "/m/c.txt"}));
    EXPECT_EQ(cCommonDialog::SplitFileNames(c.filename), d.Files());

    OpenCall one;
    ASSERT_TRUE(one.run(d, true));
    // With one file chosen there is no folder part even though multi-select was on; the text is
    // the whole path. Code that takes the first part for a folder would go wrong here, so
    // SplitFileNames has to tell the two shapes apart.
    EXPECT_EQ(one.filename, "/m/only.txt");
    EXPECT_EQ(cCommonDialog::SplitFileNames(one.filename), QStringList{"/m/only.txt"});
}

TEST(CommonDialog, SaveAddsDefaultExtensionAndAsksForTheOverwritePrompt) {
    ui::ScriptedDialogService dlg;
    // This answer has no extension and gets the default one, becoming result.txt. The next already
    // ends in .csv and must keep that, not turn into result.csv.txt.
    dlg.queueSave("/out/result", 0);
    dlg.queueSave("/out/result.csv", 0);
    cCommonDialog d;
    QString name, title, filter = "文本文件(*.txt)|*.txt";
    int32_t index = 1, flags = 2;
    ASSERT_TRUE(d.VBGetSaveFileName(name, title, true, filter, index, "", "保存", "txt", nullptr, flags));
    EXPECT_TRUE(dlg.saveRequests[0].overwritePrompt);
    EXPECT_EQ(name, "/out/result.txt");
    EXPECT_EQ(title, "result.txt");
    EXPECT_EQ(flags, cCommonDialog::OFN_OVERWRITEPROMPT | cCommonDialog::OFN_HIDEREADONLY);
    EXPECT_EQ(d.Files(), QStringList{"/out/result.txt"});

    filter = "文本文件(*.txt)|*.txt";
    // flags came back from the first save with the overwrite bit set, so it is zeroed; together
    // with the false argument nothing then asks for the prompt.
    flags = 0;
    ASSERT_TRUE(d.VBGetSaveFileName(name, title, false, filter, index, "", "", "txt", nullptr, flags));
    EXPECT_FALSE(dlg.saveRequests[1].overwritePrompt);
    EXPECT_EQ(name, "/out/result.csv");
}

TEST(CommonDialog, FilterTexts) {
    // A colon separates like a bar and shifts every later part.
    const auto f = cCommonDialog::ParseFilter("文本:说明|*.txt|全部|*.*");
    // The text splits into five parts, 文本, 说明, *.txt, 全部 and *.*, which are paired in order. The
    // fifth has no partner, so the last entry gets an empty pattern instead of being dropped.
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0], (ui::FileFilter{"文本", "说明"}));
    EXPECT_EQ(f[1], (ui::FileFilter{"*.txt", "全部"}));
    EXPECT_EQ(f[2], (ui::FileFilter{"*.*", ""}));
    EXPECT_EQ(cCommonDialog::FilterEntry(kIssueFilter, 1),
              QStringLiteral("期号文件(*.issue;*.txt)") + NUL + "*.issue;*.txt");
    // An index past the end is no error: it gives an empty description and an empty pattern,
    // leaving just the zero character that joins them.
    EXPECT_EQ(cCommonDialog::FilterEntry(kIssueFilter, 3), QString(NUL));  // one past the last
    EXPECT_TRUE(cCommonDialog::ParseFilter("").isEmpty());
}

TEST(CommonDialog, OversizedNameFailsBeforeAnyDialog) {
    ui::ScriptedDialogService dlg;
    cCommonDialog d;
    OpenCall c;
    c.filename = QString(1025, QLatin1Char('x'));
    try {
        c.run(d);
        // FAIL() leaves the test at once, so the check after the catch block is reached only when
        // the expected error was thrown.
        FAIL();
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 5);
    }
    // The length is checked before the service is called, so no request was recorded.
    EXPECT_TRUE(dlg.openRequests.isEmpty());
}

TEST(CommonDialog, CustomColorsAndFileTitle) {
    cCommonDialog d;
    // Index 16 is outside the custom colours. Reading it gives -1 and setting it is silently
    // ignored, so a caller gets no error for a wrong index.
    EXPECT_EQ(d.CustomColor(16), -1);
    d.setCustomColor(16, 5);
    EXPECT_EQ(d.CustomColor(16), -1);
    d.setCustomColor(3, 0x123456);
    EXPECT_EQ(d.CustomColor(3), 0x123456);
    EXPECT_EQ(d.VBGetFileTitle("/a/b/名单.txt"), "名单.txt");
    // A path ending in a slash has no file part, and the title is empty, not the folder's name.
    EXPECT_EQ(d.VBGetFileTitle("/a/b/"), "");
}

TEST(DialogService, ScriptedMessagesAndInputsNeverBlock) {
    ui::ScriptedDialogService dlg;
    EXPECT_EQ(&ui::dialogs(), &dlg);
    dlg.queueAnswer(ui::kYes);
    EXPECT_EQ(
        ui::dialogs().messageBox(nullptr, "确实要退出吗？", ui::kYesNoCancel | ui::kQuestion, "退出确认"),
        ui::kYes);
    EXPECT_EQ(ui::dialogs().messageBox(nullptr, "x", ui::kYesNoCancel, ""), ui::kCancel);  // closed
    // With the queue empty the reply depends on the buttons offered: Cancel where there is one, No
    // for a yes/no box and OK for a box with OK alone. Code under test therefore takes its
    // refusing branch unless a test queues something else.
    EXPECT_EQ(ui::dialogs().messageBox(nullptr, "x", ui::kYesNo, ""), ui::kNo);
    EXPECT_EQ(ui::dialogs().messageBox(nullptr, "x", ui::kOkOnly, ""), ui::kOK);
    ASSERT_EQ(dlg.messages.size(), 4);
    EXPECT_EQ(dlg.messages[0].title, "退出确认");
    dlg.queueInput("abc");
    bool ok = false;
    EXPECT_EQ(ui::dialogs().inputBox(nullptr, "p", "t", "d", &ok), "abc");
    EXPECT_TRUE(ok);
    // Without a queued input the result is empty, not the default "d", and ok turns false. ok is
    // what tells a cancelled box from one confirmed with empty text.
    EXPECT_EQ(ui::dialogs().inputBox(nullptr, "p", "t", "d", &ok), "");
    EXPECT_FALSE(ok);
    dlg.queueFolder("/m/");
    EXPECT_EQ(ui::dialogs().getFolder(nullptr, "请选择", ""), "/m/");
    EXPECT_EQ(ui::dialogs().getFolder(nullptr, "请选择", ""), "");
}

// ---- clipboard ---------------------------------------------------------------------------

struct ClipFixture : ::testing::Test {
    QWidget owner;
    ClipboardWatch watch;
    QStringList got;
    void SetUp() override {
        // The clipboard and the remembered last text belong to the whole process and outlive a
        // test, so both are emptied; otherwise a test would start with what another one left
        // there.
        QApplication::clipboard()->clear();
        uikit::LastClipboardText().clear();
        QObject::connect(&watch, &ClipboardWatch::textArrived, [this](const QString& t) { got << t; });
    }
    // The watch is stopped while the fixture is still whole. Its slot writes to got, which is
    // declared after watch and so is destroyed before it.
    void TearDown() override { watch.Stop(); }
};

TEST_F(ClipFixture, NewTextsArriveOnceAndOwnCopiesNever) {
    QApplication::clipboard()->setText("早已在板上");
    watch.Start(&owner);  // joining reads the clipboard at once
    EXPECT_EQ(got, QStringList{"早已在板上"});
    QApplication::clipboard()->setText("媒体A 3 1 0");
    QApplication::clipboard()->setText("媒体A 3 1 0");  // the same again
    uikit::CopyTextToClipboard("程序自己复制");
    QApplication::clipboard()->setText("媒体B");
    // A text is compared with the latest one alone, not with all those seen, so the sequence A, B,
    // A delivers A twice.
    QApplication::clipboard()->setText("媒体A 3 1 0");  // different from the last one: again
    // No event loop is run between the writes and this check, so each text has to arrive during
    // the setText call itself. The program's own copy is missing from the list.
    EXPECT_EQ(got, (QStringList{"早已在板上", "媒体A 3 1 0", "媒体B", "媒体A 3 1 0"}));

    watch.Stop();
    QApplication::clipboard()->setText("停止后");
    EXPECT_EQ(got.size(), 4);
    watch.Start(&owner);  // a re-join reads once more
    EXPECT_EQ(got.last(), "停止后");
}

TEST_F(ClipFixture, PicturesAndFileListsAreSkipped) {
    watch.Start(&owner);
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QApplication::clipboard()->setImage(img);
    // This data carries a text as well as a file address, so having text is not enough to be
    // delivered; the file list makes the watch skip it. The clipboard takes ownership in
    // setMimeData, so the object is not deleted here.
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile("/tmp/a.txt")});
    files->setText("/tmp/a.txt");
    QApplication::clipboard()->setMimeData(files);
    EXPECT_TRUE(got.isEmpty());
}

TEST(ClipboardViewer, JoinWithoutWindowStaysDetached) {
    cClipboardViewer v;
    int events = 0;
    QObject::connect(&v, &cClipboardViewer::ClipboardChanged, [&] { ++events; });
    v.InitClipboardChangeNotification(nullptr);
    EXPECT_FALSE(v.Watching());
    QApplication::clipboard()->setText("x");
    EXPECT_EQ(events, 0);
    QWidget w;
    v.InitClipboardChangeNotification(&w);
    v.InitClipboardChangeNotification(&w);  // leaves and joins again: one more event
    // Each join reports the present contents once: two joins, two events, though the clipboard did
    // not change between them.
    EXPECT_EQ(events, 2);
    QApplication::clipboard()->setText("y");
    // One change adds one event, from 2 to 3. If the second join had not left first, the same
    // change could be reported twice.
    EXPECT_EQ(events, 3);
}

TEST(CustomClipboard, FormatsAndData) {
    QWidget owner;
    cCustomClipboard cb;
    EXPECT_EQ(cCustomClipboard::FormatName(6), "Tagged Image File Format (TIFF) Picture");
    EXPECT_EQ(cCustomClipboard::FormatName(16), "");
    EXPECT_EQ(cCustomClipboard::FormatName(17), "");
    const int32_t id = cb.AddFormat("application/x-quarnelby-test");
    EXPECT_GT(id, 0xC000);
    // Registering a name again gives back its first number, so separate parts of a program can
    // each call AddFormat and still share a format.
    EXPECT_EQ(cb.AddFormat("application/x-quarnelby-test"), id);

    QByteArray bytes;
    try {
        cb.GetBinaryData(1, bytes);
        FAIL();
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, cCustomClipboard::kErrNotOpen);
        EXPECT_EQ(e.description, "Attempt to access the clipboard when clipboard not Open.");
    }
    // Opening needs a window. Without one it returns false and does not throw, unlike reading from
    // a closed clipboard.
    EXPECT_FALSE(cb.ClipboardOpen(nullptr));
    EXPECT_NO_THROW(cb.ClipboardClose());  // closing a closed clipboard does nothing

    ASSERT_TRUE(cb.ClipboardOpen(&owner));
    cb.ClearClipboard();
    EXPECT_FALSE(cb.SetTextData(id, ""));
    EXPECT_TRUE(cb.SetTextData(id, "中文"));
    cb.ClipboardClose();
    // Closing and opening again makes the reads below take what was really handed to the
    // clipboard.
    ASSERT_TRUE(cb.ClipboardOpen(&owner));
    ASSERT_TRUE(cb.GetBinaryData(id, bytes));
    EXPECT_EQ(bytes.size(), 5);  // two bytes a character and one zero byte
    QString t;
    ASSERT_TRUE(cb.GetTextData(id, t));
    // For a registered format the ending zero byte is read back as a character of the text, so
    // "中文" returns with length 3. Plain text, format 1, comes back without it, as the next test
    // shows.
    EXPECT_EQ(t, QStringLiteral("中文") + NUL);
    QStringList files;
    // An odd start value shows that a failed GetFileList leaves count untouched; callers must go
    // by the return value.
    int32_t count = 7;
    EXPECT_FALSE(cb.GetFileList(files, count));
    EXPECT_EQ(count, 7);
    cb.ClipboardClose();

    // Listing the formats works on a closed clipboard, given a window, and leaves it closed.
    // Positions count from 1, so with one format present, asking for position 2 throws.
    EXPECT_EQ(cb.GetCurrentFormats(&owner), 1);
    EXPECT_EQ(cb.GetCurrentFormatID(1), id);
    EXPECT_TRUE(cb.HasCurrentFormat(id));
    EXPECT_EQ(cb.FormatIDForName(&owner, "application/x-quarnelby-test"), id);
    EXPECT_THROW(cb.GetCurrentFormatID(2), vb::Error);
    EXPECT_FALSE(cb.IsOpen());
}

// While the clipboard is held open, what was written is what a read gives, and writing text, a
// format's bytes or a file list keeps the clipboard's other formats; ClearClipboard empties it.
TEST(CustomClipboard, WritesWhileOpenAreReadBackAndKeepTheOtherFormats) {
    QWidget owner;
    cCustomClipboard cb;
    const int32_t keep = cb.AddFormat("application/x-quarnelby-keep");
    const int32_t other = cb.AddFormat("application/x-quarnelby-other");
    auto* old = new QMimeData;
    old->setText(QStringLiteral("旧"));
    // The keep format is put there through Qt, not through the class under test, so finding it
    // later proves that other writes carried over a format they did not create.
    old->setData(cCustomClipboard::MimeOf(keep), "k");
    QApplication::clipboard()->setMimeData(old);

    ASSERT_TRUE(cb.ClipboardOpen(&owner));
    ASSERT_TRUE(cb.SetTextData(1, QStringLiteral("新")));
    QString t;
    EXPECT_TRUE(cb.GetTextData(1, t));
    EXPECT_EQ(t, QStringLiteral("新"));
    EXPECT_TRUE(cb.IsOpen());  // reopened after the text was read
    QByteArray b;
    EXPECT_TRUE(cb.GetBinaryData(keep, b));
    EXPECT_EQ(b, "k");

    ASSERT_TRUE(cb.SetBinaryData(other, "o1"));
    EXPECT_TRUE(cb.GetBinaryData(other, b));
    EXPECT_EQ(b, "o1");
    EXPECT_TRUE(cb.IsDataAvailableForFormat(other));
    // Replaces the bytes "o1" in the same format. The new content is two bytes for the one
    // character and one zero, which is why 3 bytes are expected after closing.
    ASSERT_TRUE(cb.SetTextData(other, QStringLiteral("二")));
    EXPECT_TRUE(cb.GetTextData(other, t));
    EXPECT_EQ(t, QStringLiteral("二") + NUL);
    ASSERT_TRUE(cb.SetTextData(1, QStringLiteral("再")));
    ASSERT_TRUE(cb.SetFileList({QStringLiteral("/tmp/a.txt")}));
    QStringList files;
    int32_t count = 0;
    EXPECT_TRUE(cb.GetFileList(files, count));
    EXPECT_EQ(files, QStringList{QStringLiteral("/tmp/a.txt")});
    cb.ClipboardClose();

    // Every format written or kept reached the clipboard.
    const QMimeData* now = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->text(), QStringLiteral("再"));
    EXPECT_EQ(now->data(cCustomClipboard::MimeOf(keep)), "k");
    EXPECT_EQ(now->data(cCustomClipboard::MimeOf(other)).size(), 3);
    EXPECT_TRUE(now->hasUrls());

    // Cleared while open: nothing is read until something is written again.
    ASSERT_TRUE(cb.ClipboardOpen(&owner));
    cb.ClearClipboard();
    EXPECT_FALSE(cb.GetBinaryData(keep, b));
    EXPECT_FALSE(cb.IsDataAvailableForFormat(keep));
    // After clearing, reading plain text still returns true, with an empty string, while
    // GetBinaryData returns false. A true result here is no proof that there was any text.
    EXPECT_TRUE(cb.GetTextData(1, t));
    EXPECT_EQ(t, QString());
    ASSERT_TRUE(cb.SetBinaryData(other, "o2"));
    cb.ClipboardClose();
    now = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(now);
    EXPECT_FALSE(now->hasFormat(cCustomClipboard::MimeOf(keep)));
    EXPECT_EQ(now->data(cCustomClipboard::MimeOf(other)), "o2");
}

// A format's memory handle names a block with the format's bytes (text formats as the system
// keeps them: GBK or UTF-16 with their ending zero), owned by the clipboard: asking again, or
// closing, frees it. A block handed to the open clipboard becomes the format's data and the
// clipboard's; a closed clipboard or a handle of no block takes nothing.
TEST(CustomClipboard, MemoryHandlesCarryAFormatsBytes) {
    QWidget owner;
    cCustomClipboard cb;
    const int32_t id = cb.AddFormat("application/x-quarnelby-block");
    auto* old = new QMimeData;
    old->setText(QStringLiteral("中a"));
    // The length is given because the data has a zero inside; without it the array would stop
    // after "ab". The block must then report all 4 bytes.
    old->setData(cCustomClipboard::MimeOf(id), QByteArray("ab\0c", 4));
    QApplication::clipboard()->setMimeData(old);

    EXPECT_THROW(cb.GetClipboardMemoryHandle(id), vb::Error);  // the open check
    ASSERT_TRUE(cb.ClipboardOpen(&owner));
    EXPECT_EQ(cb.GetClipboardMemoryHandle(cb.AddFormat("application/x-quarnelby-none")), 0);
    const int32_t h = cb.GetClipboardMemoryHandle(id);
    ASSERT_NE(h, 0);
    EXPECT_EQ(globalmem::Size(h), 4);
    EXPECT_EQ(globalmem::Bytes(h), QByteArray("ab\0c", 4));
    // Asking again makes a new block and frees the old one, so a caller must not go on using the
    // first handle after a second request for the same format.
    const int32_t again = cb.GetClipboardMemoryHandle(id);
    EXPECT_NE(again, h);
    EXPECT_FALSE(globalmem::Valid(h));  // the earlier block of the format is gone
    const int32_t text = cb.GetClipboardMemoryHandle(1);
    // GBK d6 d0 for 中, then a and one zero: 4 bytes. The literal is cut before the a because a hex
    // escape takes in every hex digit after it, and "\xd0a" would be read as one number.
    EXPECT_EQ(globalmem::Bytes(text), QByteArray("\xd6\xd0"
                                                 "a\0",
                                                 4));
    const int32_t wide = cb.GetClipboardMemoryHandle(13);
    // The same text as little-endian UTF-16: 2d 4e, 61 00 and a two-byte zero, 6 bytes in all.
    EXPECT_EQ(globalmem::Bytes(wide), QByteArray("\x2d\x4e"
                                                 "a\0\0\0",
                                                 6));
    cb.ClipboardClose();
    EXPECT_FALSE(globalmem::Valid(again));
    EXPECT_FALSE(globalmem::Valid(text));

    const int32_t mine = globalmem::Alloc("xyz");
    // A refused block stays with the caller, who still has to use or free it. After a successful
    // call the handle is dead, and the caller must neither read nor free it.
    EXPECT_FALSE(cb.SetClipboardMemoryHandle(id, mine));  // not open: nothing is taken
    EXPECT_TRUE(globalmem::Valid(mine));
    ASSERT_TRUE(cb.ClipboardOpen(&owner));
    EXPECT_FALSE(cb.SetClipboardMemoryHandle(id, again));  // a freed block
    EXPECT_TRUE(cb.SetClipboardMemoryHandle(id, mine));
    EXPECT_FALSE(globalmem::Valid(mine));  // the clipboard's now
    // Text ends at the first zero: b6 fe is 二 and the four bytes of "junk" behind the zero are
    // dropped. Blocks may be larger than the text in them.
    const int32_t gbk = globalmem::Alloc(QByteArray("\xb6\xfe\0junk", 7));
    EXPECT_TRUE(cb.SetClipboardMemoryHandle(1, gbk));
    QByteArray b;
    EXPECT_TRUE(cb.GetBinaryData(id, b));
    EXPECT_EQ(b, "xyz");
    cb.ClipboardClose();
    const QMimeData* now = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->data(cCustomClipboard::MimeOf(id)), "xyz");
    EXPECT_EQ(now->text(), QStringLiteral("二"));
}

// ---- print and page setup --------------------------------------------------------------

// Answers the print dialogs from a queue and keeps what they were asked.
struct QueuedPrintDialogs : ui::PrintDialogService {
    // Puts itself in as the print service and keeps the former one, which the destructor restores,
    // so a test leaves nothing behind for the next.
    QueuedPrintDialogs() { before = ui::setPrintDialogService(this); }
    ~QueuedPrintDialogs() override { ui::setPrintDialogService(before); }
    std::optional<ui::PrintAnswer> print(const ui::PrintRequest& r) override {
        prints.push_back(r);
        // Hands out the waiting answer and empties the slot in one step. One answer serves one
        // dialog; a call without a newly set answer returns nothing, which counts as a cancel.
        return std::exchange(printAnswer, std::nullopt);
    }
    std::optional<ui::PageSetupAnswer> pageSetup(const ui::PageSetupRequest& r) override {
        setups.push_back(r);
        return std::exchange(setupAnswer, std::nullopt);
    }
    ui::PrintDialogService* before = nullptr;
    std::vector<ui::PrintRequest> prints;
    std::vector<ui::PageSetupRequest> setups;
    std::optional<ui::PrintAnswer> printAnswer;
    std::optional<ui::PageSetupAnswer> setupAnswer;
};

// The print dialog is asked with the flags its arguments stand for and 16-bit page numbers;
// what it returns comes back through the arguments and into a printer object, and its setup
// is what the next dialog shows. A cancel changes nothing.
TEST(CommonDialog, PrintDialogFlagsRangesAndSetup) {
    QueuedPrintDialogs dlg;
    cCommonDialog d;
    int32_t hDC = 5, range = 1, from = 70000, to = 3, copies = 9, flags = 77;
    bool toFile = true, collate = true;
    EXPECT_FALSE(d.VBPrintDlg(hDC, range, true, from, to, false, copies, false, true, toFile, collate, true,
                              nullptr, nullptr, flags));
    ASSERT_EQ(dlg.prints.size(), 1u);
    // Built from the other arguments alone: flags holds 77, or 0x4D, whose bits 0x40, 4 and 1 do
    // not appear here.
    EXPECT_EQ(dlg.prints[0].flags, 0x100 | 0x40000 | 8 | 0x80000 | 0x20 | 0x100000 | 0x80 | 0x10 | 2);
    // The first page wraps to 16 bits: 70000 - 65536 = 4464. The wrapped number stays in the
    // request; after the cancel the caller's variable still holds 70000.
    EXPECT_EQ(dlg.prints[0].fromPage, 70000 - 65536);
    EXPECT_EQ(dlg.prints[0].minPage, 1);
    EXPECT_EQ(dlg.prints[0].maxPage, 65535);
    EXPECT_EQ(dlg.prints[0].setup, ui::PrintSetup{});
    EXPECT_EQ(d.APIReturn(), 0);
    EXPECT_EQ(std::tuple(hDC, range, from, to, copies, flags, toFile, collate),
              std::tuple(5, 1, 70000, 3, 9, 77, true, true));

    ui::PrintAnswer a;
    a.flags = ui::PD_SELECTION;
    a.fromPage = 2;
    a.toPage = 4;
    // Three copies, not collated, orientation 2 and paper 8, which the printer object shows below
    // as landscape and A3; 300 is the quality.
    a.setup = {3, false, 2, 8, 300, QStringLiteral("p")};
    a.deviceContext = 41;
    dlg.printAnswer = a;
    QPrinter printer;
    range = 2;
    toFile = false;
    ASSERT_TRUE(d.VBPrintDlg(hDC, range, false, from, to, true, copies, true, false, toFile, collate, false,
                             nullptr, &printer, flags));
    EXPECT_EQ(dlg.prints[1].flags, 0x100 | 0x40000 | 4 | 0x10 | 1);
    EXPECT_EQ(d.APIReturn(), 1);
    EXPECT_EQ(std::tuple(hDC, range, from, to, copies, toFile, collate),
              std::tuple(41, 2, 2, 4, 3, false, false));
    EXPECT_EQ(printer.copyCount(), 3);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A3);
    EXPECT_EQ(d.LastPrintSetup(), a.setup);

    a.flags = ui::PD_PAGENUMS | ui::PD_PRINTTOFILE;
    dlg.printAnswer = a;
    // Starts from a value the answer does not give, so the 1 found afterwards must come from
    // PD_PAGENUMS and not be left over.
    range = 0;
    ASSERT_TRUE(d.VBPrintDlg(hDC, range, false, from, to, false, copies, true, false, toFile, collate, false,
                             nullptr, nullptr, flags));
    EXPECT_EQ(dlg.prints[2].setup, a.setup);  // the last setup is shown again
    EXPECT_EQ(range, 1);
    EXPECT_TRUE(toFile);
    EXPECT_EQ(flags, 77);  // accepted, not read
}

// Margins go to the page-setup dialog in thousandths of an inch (Units 0) or hundredths of a
// millimetre, and come back as whole inches or millimetres, rounded to the nearest.
TEST(CommonDialog, PageSetupMarginsInWholeUnits) {
    QueuedPrintDialogs dlg;
    cCommonDialog d;
    int32_t l = 1, ml = 0, r = 2, mr = 0, t = 3, mt = 1, b = 4, mb = 0, paper = 0, orient = 0, quality = 0;
    EXPECT_FALSE(d.VBPageSetupDlg(nullptr, true, false, true, false, l, ml, r, mr, t, mt, b, mb, paper,
                                  orient, quality, 0, nullptr, 0));
    ASSERT_EQ(dlg.setups.size(), 1u);
    EXPECT_EQ(dlg.setups[0].flags, 1 | 2 | 0x10 | 0x200 | 4);
    // The arguments run left, right, top, bottom but QMargins takes left, top, right, bottom, so
    // 1, 2, 3, 4 inches become 1000, 3000, 2000, 4000. Mixing up the orders would swap right and
    // top.
    EXPECT_EQ(dlg.setups[0].margins, QMargins(1000, 3000, 2000, 4000));
    EXPECT_EQ(dlg.setups[0].minMargins, QMargins(0, 1000, 0, 0));
    EXPECT_EQ(std::tuple(l, r, t, b, paper), std::tuple(1, 2, 3, 4, 0));

    ui::PageSetupAnswer a;
    a.margins = QMargins(1449, 1450, 1550, 2551);  // hundredths of a millimetre
    a.minMargins = QMargins(0, 100, 0, 0);
    a.setup = {1, false, 1, 9, -4, QString()};
    dlg.setupAnswer = a;
    ASSERT_TRUE(d.VBPageSetupDlg(nullptr, false, true, false, true, l, ml, r, mr, t, mt, b, mb, paper, orient,
                                 quality, 1, nullptr, 0));
    EXPECT_EQ(dlg.setups[1].flags, 1 | 2 | 0x100 | 0x20 | 8);
    // The cancelled call left the margins at 1 to 4, now read as millimetres, so each is
    // multiplied by 100 instead of 1000.
    EXPECT_EQ(dlg.setups[1].margins, QMargins(100, 300, 200, 400));
    // Exact halves go to the even number: 14.50 becomes 14 and 15.50 becomes 16. The others round
    // as usual, 14.49 to 14 and 25.51 to 26. Plain rounding up of halves would give 15 for the top
    // margin.
    EXPECT_EQ(std::tuple(l, t, r, b, mt), std::tuple(14, 14, 16, 26, 1));
    EXPECT_EQ(std::tuple(paper, orient, quality), std::tuple(9, 1, -4));
    EXPECT_EQ(d.LastPrintSetup(), a.setup);
}

// ---- mouse-up button ---------------------------------------------------------------------

TEST(MouseUpButton, ActsOnReleaseOfAnyButtonWithModifiers) {
    ui::MouseUpButton b("运行");
    b.resize(80, 24);
    QList<std::pair<int, int>> got;
    QObject::connect(&b, &ui::MouseUpButton::mouseUp, [&](int button, int shift, QPoint) {
        got << std::pair{button, shift};
    });
    int clicks = 0;
    QObject::connect(&b, &QPushButton::clicked, [&] { ++clicks; });
    // Sends the event straight to the button, which need not be shown. As Qt does, the set of held
    // buttons includes the pressed one on a press and is empty on a release.
    auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
        const QPoint p(10, 10);
        QMouseEvent e(type, p, b.mapToGlobal(p), button,
                      type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons(), mods);
        QApplication::sendEvent(&b, &e);
        return e.isAccepted();
    };
    // The right press has to be accepted. A plain push button ignores presses other than the left,
    // and Qt would then pass the event on to a parent widget.
    EXPECT_TRUE(send(QEvent::MouseButtonPress, Qt::RightButton, Qt::NoModifier));
    send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    send(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::AltModifier);
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoModifier);  // no press before it
    // Pairs of button and modifiers: right is 2, middle 4 and left 1; Shift with Control gives 3
    // and Alt gives 4. The release without a press adds no fourth pair.
    EXPECT_EQ(got, (QList<std::pair<int, int>>{{2, 3}, {4, 4}, {1, 0}}));
    EXPECT_EQ(clicks, 1);  // the right and middle buttons do not click

    // A disabled widget gets no mouse handling from Qt, so the full press and release below adds
    // nothing.
    b.setEnabled(false);
    send(QEvent::MouseButtonPress, Qt::RightButton, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(got.size(), 3);
}

}  // namespace

namespace {

TEST(CommonDialog, ColorAndFontPickers) {
    ui::ScriptedDialogService dlg;
    cCommonDialog d;
    int32_t color = 0x00FF00;
    EXPECT_FALSE(d.VBChooseColor(color, false, false, false, nullptr, 0));
    EXPECT_EQ(color, -1);  // a cancel clears even a valid colour
    dlg.queueColor(QColor(1, 2, 3));
    ASSERT_TRUE(d.VBChooseColor(color, false, false, false, nullptr, 0));
    // Red is in the lowest byte: 1 + 2 * 256 + 3 * 65536 is 0x030201, the reverse of the usual web
    // order.
    EXPECT_EQ(color, 0x030201);

    QFont font("Tahoma", 8);
    int32_t printer = -1, fcolor = 0, flags = 0;
    EXPECT_FALSE(d.VBChooseFont(font, printer, nullptr, fcolor, 6, 20, flags));
    // Unlike the colour, the font survives a cancel, but printer and flags are still rewritten: -1
    // becomes 0 and flags receives the bits the dialog was asked with.
    EXPECT_EQ(printer, 0);
    EXPECT_EQ(flags, cCommonDialog::CF_SCREENFONTS | cCommonDialog::CF_LIMITSIZE |
                         cCommonDialog::CF_INITTOLOGFONTSTRUCT);
    EXPECT_EQ(font.family(), "Tahoma");
    dlg.queueFont(QFont("Serif", 40));
    ASSERT_TRUE(d.VBChooseFont(font, printer, nullptr, fcolor, 6, 20, flags));
    EXPECT_EQ(font.family(), "Serif");
    EXPECT_EQ(font.pointSize(), 20);  // held within the size limits
    // The cancelled request is counted too.
    EXPECT_EQ(dlg.fontRequests, 2);
}

}  // namespace

}  // namespace test_dialogs_clipboard
