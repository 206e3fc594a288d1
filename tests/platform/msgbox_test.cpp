// A message box that names a file keeps the file's path whole on one line, whatever comes before
// it, with its text as it was given.
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/printing/print_messages.h"
#include "support/hang_guard.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

// The lines of a message box's text as the box draws them.
std::vector<QString> ShownLines(QMessageBox* box) {
  std::vector<QString> lines;
  auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!label) return lines;
  // A label whose text can be selected draws it through a document of its own; another draws it
  // as a text layout of its width.
  label->grab();  // drawn, at the width it has on the screen
  if (auto* document = label->findChild<QTextDocument*>()) {
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      QTextLayout* layout = block.layout();
      for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        lines.push_back(block.text().mid(line.textStart(), line.textLength()));
      }
    }
    return lines;
  }
  for (const QString& paragraph : label->text().split(u'\n')) {
    QTextLayout layout(paragraph, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(label->contentsRect().width());
      lines.push_back(paragraph.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
  }
  return lines;
}

// Shows `message` and reads what the box shows: its lines, and its width.
struct Shown {
  std::vector<QString> lines;
  int width = 0;
  QString text;
};
Shown ShowMessage(const std::string& message, const std::string& file) {
  Shown shown;
  ScriptedUser user;
  user.Then("read the message", [&] {
    auto* box = qobject_cast<QMessageBox*>(ActiveModal());
    if (!box || !box->isVisible()) return false;
    shown.text = box->text();
    shown.lines = ShownLines(box);
    shown.width = box->frameGeometry().width();
    return true;
  });
  user.ClickInModal("OK");
  user.Start();
  vb::MsgBox(message, vb::vbInformation, std::string("Printing Student Records"),
             vb::PrintedInCodePage(file));
  EXPECT_TRUE(user.Finished());
  return shown;
}

bool ShownWhole(const Shown& shown, const std::string& file) {
  const QString path = QString::fromStdString(file);
  return std::any_of(shown.lines.begin(), shown.lines.end(),
                     [&](const QString& line) { return line.contains(path); });
}

std::string Described(const Shown& shown) {
  QString lines;
  for (const QString& line : shown.lines) lines += "[" + line + "]\n";
  return lines.toStdString() + std::to_string(shown.width) + " px wide";
}

TEST(MsgBox, AFilesPathIsShownWholeOnOneLine) {
  const std::string folder = "/home/teacher/.local/share/lumareth/";
  const struct {
    const char* what;
    std::string notice;
    std::string file;
  } cases[] = {
      {"without a printer", "", folder + "student_records_2024-03-05_14-30-07.pdf"},
      {"a server that could not be reached",
       "The printer Office could not be reached: no print server is running at "
       "/run/cups/cups.sock.",
       folder + "student_records_2024-03-05_14-30-07.pdf"},
      {"a printer that did not answer", "The printer Office did not answer.",
       folder + "dpi_instructions_2024-03-05_14-30-07.pdf"},
      {"a folder with blanks in its name", "The printer Office did not answer.",
       "/home/teacher/My school files/records/student_records_2024-03-05_14-30-07_2.pdf"},
      {"a short path", "The printer Office did not answer.", "/tmp/r.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string message = (c.notice.empty() ? "" : c.notice + " ") +
                                "The report was saved in the file " + c.file + ".";
    const Shown shown = ShowMessage(message, c.file);
    EXPECT_EQ(shown.text.toStdString(), message) << "the text as it was given";
    ASSERT_FALSE(shown.lines.empty());
    EXPECT_TRUE(ShownWhole(shown, c.file)) << Described(shown);
  }
}

// On a screen wider than the message box's own limit (on a wide screen it stops 480 pixels short
// of its width, at 1000 at most), a path wider than that limit still shows whole on one line: the
// box grows to hold it, as far as the screen lets it. One wider than the screen is broken where it
// must be, the box no wider than the screen. Run in a program of its own, on such a screen.
TEST(MsgBox, APathWiderThanTheBoxsOwnLimitStaysWholeOnAWideScreen) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString config = dir.filePath("screen.json");
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"screens":[{"name":"wide","x":0,"y":0,"width":1600,"height":900,)"
             R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
  file.close();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
  env.insert("LUMARETH_WIDE_SCREEN", "1600");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=MsgBoxOnAWideScreen.*"});
  ASSERT_TRUE(child.waitForFinished(kHangGuardMs));
  const QString output = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(MsgBoxOnAWideScreen, APathWiderThanTheBoxsOwnLimit) {
  const int screen = qEnvironmentVariableIntValue("LUMARETH_WIDE_SCREEN");
  if (screen == 0) GTEST_SKIP() << "run by APathWiderThanTheBoxsOwnLimitStaysWholeOnAWideScreen";
  const std::string folder =
      "/home/teacher/Documents/School year 2024-2025/Mathematics department/Trigonometry/";
  // About 1100 pixels: more than the box's own limit of 1000, less than the screen.
  const std::string wide =
      folder + "Records of the classes/student_records_2024-03-05_14-30-07.pdf";
  // Wider than the screen.
  const std::string wider = folder + folder + folder + "student_records_2024-03-05_14-30-07.pdf";
  const std::string notice = "The printer Office could not be reached.";
  const Shown whole = ShowMessage(notice + " The report was saved in the file " + wide + ".", wide);
  EXPECT_TRUE(ShownWhole(whole, wide)) << Described(whole);
  EXPECT_GT(whole.width, 1000);
  EXPECT_LE(whole.width, screen);
  const Shown broken =
      ShowMessage(notice + " The report was saved in the file " + wider + ".", wider);
  EXPECT_FALSE(ShownWhole(broken, wider)) << Described(broken);
  EXPECT_LE(broken.width, screen);
}

}  // namespace
