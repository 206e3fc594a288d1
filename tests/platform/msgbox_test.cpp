// A message box that names a file keeps the file's path whole on one line, whatever comes before
// it, with its text as it was given.
#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/printing/print_messages.h"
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
    const std::string message =
        (c.notice.empty() ? "" : c.notice + " ") + "The report was saved in the file " + c.file + ".";
    std::vector<QString> lines;
    QString text;
    ScriptedUser user;
    user.Then("read the message", [&] {
      auto* box = qobject_cast<QMessageBox*>(ActiveModal());
      if (!box || !box->isVisible()) return false;
      text = box->text();
      lines = ShownLines(box);
      return true;
    });
    user.ClickInModal("OK");
    user.Start();
    vb::MsgBox(message, vb::vbInformation, std::string("Printing Student Records"),
               vb::PrintedInCodePage(c.file));
    ASSERT_TRUE(user.Finished());
    EXPECT_EQ(text.toStdString(), message) << "the text as it was given";
    ASSERT_FALSE(lines.empty());
    const QString path = QString::fromStdString(c.file);
    const bool whole = std::any_of(lines.begin(), lines.end(),
                                   [&](const QString& line) { return line.contains(path); });
    QString shown;
    for (const QString& line : lines) shown += "[" + line + "]\n";
    EXPECT_TRUE(whole) << shown.toStdString();
  }
}

}  // namespace
