// The modal seam, the file dialog wrappers, the message boxes and the guarded handler call.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "messages/message_report.h"
#include "platform/errors.h"
#include "platform/qt/file_dialogs.h"
#include "platform/qt/guarded_call.h"
#include "platform/qt/message_dialogs.h"
#include "platform/qt/modal_seam.h"
#include "platform/qt/scripted_answers.h"

// Each private slot is one test, run in order by QTEST_MAIN. Each test makes its own
// TScriptedAnswers on the stack, which answers and records the file dialogs, message boxes, modal
// dialogs and document openings the test triggers, so nothing is shown on screen.
class ModalSeamTest : public QObject {
  Q_OBJECT

 private slots:
  // The guarded-call and plain-message tests below expect this name as their caption.
  void initTestCase() { QCoreApplication::setApplicationName("Tallowmere"); }

  void AnswersAreTakenInTheOrderQueued() {
    // Two file answers and one message-box answer are queued. The file dialog takes its answers in
    // order and the message box takes the close, so kinds share one queue order.
    TScriptedAnswers script;
    script.ChooseFile("/tmp/a.mat", 2);
    script.CancelFileDialog();
    script.CloseMessageBox();
    TOpenDialog open;
    open.Filter = "JK/MotS Textures|*.mat";
    open.FileName = "first.mat";
    QVERIFY(open.Execute());
    QCOMPARE(open.FileName, std::string("/tmp/a.mat"));
    QCOMPARE(open.FilterIndex, 2);
    // A cancelled dialog keeps the last chosen name.
    QVERIFY(!open.Execute());
    QCOMPARE(open.FileName, std::string("/tmp/a.mat"));
    // The queued close is expected to make RunMessageBox return 1.
    QCOMPARE(RunMessageBox({"text", "caption", TMessageIcon::kNone}), 1);
    // Zero pending shows that every queued answer was used.
    QCOMPARE(script.Pending(), std::size_t{0});

    QCOMPARE(script.FileDialogs().size(), std::size_t{2});
    // Each request is recorded as it arrived. The first dialog carried the caller's "first.mat",
    // the second the name the first answer left in FileName, so Execute passes its current
    // FileName into the request.
    QCOMPARE(script.FileDialogs()[0].file_name, std::string("first.mat"));
    QCOMPARE(script.FileDialogs()[1].file_name, std::string("/tmp/a.mat"));
    QCOMPARE(script.FileDialogs()[0].filter, std::string("JK/MotS Textures|*.mat"));
    QVERIFY(!script.FileDialogs()[0].save);
    QCOMPARE(script.Messages().size(), std::size_t{1});
    QCOMPARE(script.Messages()[0].caption, std::string("caption"));
  }

  // Nothing is shown for a request without an answer: the handler hears of it, the request is
  // cancelled, and the answers of other kinds stay queued.
  void ARequestWithoutAnAnswerIsReportedNotShown() {
    // Three requests go unanswered here: the save dialog with an empty queue, the same dialog
    // again with only a message-box answer queued, and a plain dialog.
    TScriptedAnswers script;
    std::vector<std::string> unanswered;
    script.SetUnansweredHandler([&](const std::string& what) { unanswered.push_back(what); });
    TSaveDialog save;
    save.Filter = "Bitmap|*.bmp";
    QVERIFY(!save.Execute());
    script.CloseMessageBox();
    QVERIFY(!save.Execute());
    QDialog dialog;
    dialog.setObjectName("Lonely");
    // A modal dialog with no answer is rejected without ever being made visible.
    QCOMPARE(RunModalDialog(dialog), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(unanswered.size(), std::size_t{3});
    QVERIFY(unanswered[0].find("save dialog") != std::string::npos);
    QVERIFY(unanswered[0].find("Bitmap|*.bmp") != std::string::npos);
    QVERIFY(unanswered[1].find("another kind") != std::string::npos);
    QVERIFY(unanswered[2].find("Lonely") != std::string::npos);
    // The unanswered save dialog left the close answer queued until a message box took it.
    QCOMPARE(script.Pending(), std::size_t{1});
    RunMessageBox({"x", "y", TMessageIcon::kNone});
    QCOMPARE(script.Pending(), std::size_t{0});
  }

  void ADialogIsHandedToItsActionAndGivesItsResult() {
    // Two dialog actions are queued, and each RunModalDialog takes one. The first finds the dialog
    // already shown and clicks OK.
    TScriptedAnswers script;
    QDialog dialog;
    QPushButton ok("OK", &dialog);
    // Without this connection the click would not close the dialog, and the first run would end
    // like the second.
    connect(&ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    bool was_visible = false;
    script.HandleDialog([&](QDialog& shown) {
      was_visible = shown.isVisible();
      QTest::mouseClick(&ok, Qt::LeftButton);
    });
    // An action that leaves the dialog open: as if closed through its frame.
    script.HandleDialog([](QDialog&) {});
    QCOMPARE(RunModalDialog(dialog), int(QDialog::Accepted));
    QVERIFY(was_visible);
    QVERIFY(!dialog.isVisible());
    // The second action leaves the dialog open, so the run ends as Rejected.
    QCOMPARE(RunModalDialog(dialog), int(QDialog::Rejected));
  }

  void DocumentsAreRecordedNotOpened() {
    TScriptedAnswers script;
    // With a script active, the URL, fragment included, is recorded instead of opened.
    OpenExternalDocument(QUrl("file:///x/help.html#context-1000"));
    QCOMPARE(script.OpenedDocuments(),
             std::vector<std::string>{"file:///x/help.html#context-1000"});
  }

  void ScriptsNestAndTheInnerOneAnswers() {
    // Constructing a script makes it Active, and destroying it brings back the one before, so
    // scripts act as a stack. The outer answer waits untouched while the inner script is active.
    TScriptedAnswers outer;
    outer.ChooseFile("outer");
    {
      TScriptedAnswers inner;
      inner.ChooseFile("inner");
      QCOMPARE(TScriptedAnswers::Active(), &inner);
      // A default request is enough to take the queued answer.
      QCOMPARE(RunFileDialog({}).file_name, std::string("inner"));
    }
    QCOMPARE(TScriptedAnswers::Active(), &outer);
    QCOMPARE(RunFileDialog({}).file_name, std::string("outer"));
  }

  void QtNameFilters_data() {
    // Each row gives a description and masks separated by semicolons. The expected name filter
    // puts the masks in parentheses separated by spaces, and keeps the description as it is,
    // parentheses and ampersand included.
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("masks");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one mask") << "Bitmap"
                              << "*.bmp"
                              << "Bitmap (*.bmp)";
    QTest::newRow("several masks") << "CMP&GOB Files"
                                   << "*.cmp;*.gob;*.goo"
                                   << "CMP&GOB Files (*.cmp *.gob *.goo)";
    QTest::newRow("description with parentheses") << "All files (*.*)"
                                                  << "*"
                                                  << "All files (*.*) (*)";
  }
  void QtNameFilters() {
    QFETCH(QString, description);
    QFETCH(QString, masks);
    QFETCH(QString, expected);
    // QtNameFilter works on std::string, so the QString test data is converted both ways.
    QCOMPARE(QString::fromStdString(QtNameFilter(description.toStdString(), masks.toStdString())),
             expected);
  }

  void GuardedCallsShowWhatEscapesAndReturn() {
    TScriptedAnswers script;
    // There is one close answer for each of the three throwing calls. The fourth call throws
    // nothing, so it needs no answer.
    for (int i = 0; i < 3; ++i) script.CloseMessageBox();
    // Each escaping exception becomes a critical message box captioned with the application name.
    // EInOutError shows its code's text, std::exception its what(), and anything else "Unknown
    // error".
    RunGuarded([] { throw EInOutError(5); });
    RunGuarded([] { throw std::runtime_error("plain"); });
    RunGuarded([] { throw 42; });
    bool ran = false;
    RunGuarded([&] { ran = true; });
    // RunGuarded returns after every call, thrown or not, and the plain call still runs.
    QVERIFY(ran);
    QCOMPARE(script.Messages().size(), std::size_t{3});
    QCOMPARE(script.Messages()[0].text, std::string("File access denied"));
    QCOMPARE(script.Messages()[1].text, std::string("plain"));
    QCOMPARE(script.Messages()[2].text, std::string("Unknown error"));
    for (const TMessageRequest& message : script.Messages()) {
      QCOMPARE(message.caption, std::string("Tallowmere"));
      QVERIFY(message.icon == TMessageIcon::kCritical);
    }
  }

  void CoreErrorsReachAQtMessageBox() {
    TScriptedAnswers script;
    // Once installed, ReportMessage reaches the message box. An error is shown captioned "Error"
    // with no icon, but the warning is not shown, so one queued answer is enough.
    InstallMessageBoxHandler();
    script.CloseMessageBox();
    ReportMessage(TMessageKind::kError, "x");
    ReportMessage(TMessageKind::kWarning, "not shown");
    // The handler is cleared before the script goes out of scope.
    SetMessageBoxHandler({});
    QCOMPARE(script.Messages().size(), std::size_t{1});
    QCOMPARE(script.Messages()[0].text, std::string("x"));
    QCOMPARE(script.Messages()[0].caption, std::string("Error"));
    QVERIFY(script.Messages()[0].icon == TMessageIcon::kNone);
  }

  void PlainMessagesCarryTheTitleAndNoIcon() {
    TScriptedAnswers script;
    script.CloseMessageBox();
    // The text is passed on unchanged, CR LF included.
    ShowMessage("a\r\nb");
    QCOMPARE(script.Messages()[0].text, std::string("a\r\nb"));
    QCOMPARE(script.Messages()[0].caption, std::string("Tallowmere"));
    QVERIFY(script.Messages()[0].icon == TMessageIcon::kNone);
  }
};

// The moc output is included because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(ModalSeamTest)
#include "modal_seam_test.moc"
