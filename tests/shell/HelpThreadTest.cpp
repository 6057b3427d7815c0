// The help thread: a manual opens in the PDF viewer found on the PATH, at
// the wanted page where the viewer takes one; without a viewer the operator
// gets a message box. The viewers here are scripts that record their
// arguments: no real viewer is started.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/LangText.h"
#include "framework/ui/MessageBox.h"
#include "shell/CHelpThread.h"
#include "support/WaitUntil.h"

namespace {

// A PATH of its own for the test: a folder with fake viewers, restored after.
class HelpThread : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bin_.isValid());
    oldPath_ = qgetenv("PATH");
    qputenv("PATH", bin_.path().toLocal8Bit());
    manual_ = bin_.filePath(QStringLiteral("EN_PelmoraEfree Users Manual.pdf"));
    QFile pdf(manual_);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
  }
  void TearDown() override {
    qputenv("PATH", oldPath_);
    fw::SetMessageBoxHook(nullptr);
  }
  // The desktop's answer to which application opens a PDF document.
  void SetDesktopPdfApplication(const char* answer) {
    QFile f(bin_.filePath(QStringLiteral("xdg-mime")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray("#!/bin/sh\n[ \"$*\" = \"query default application/pdf\" ] && echo ") + answer + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // A viewer `name` that writes its arguments, one a line, into a file.
  QString AddViewer(const QString& name) {
    const QString script = bin_.filePath(name);
    QFile f(script);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // Shell built-ins only: the PATH holds nothing else. The last line
    // tells that the file is complete.
    f.write("#!/bin/sh\n{ printf '%s\\n' \"$@\"; echo .; } > \"$0.args\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
  }
  // The arguments the viewer was started with, joined by " | " (waits
  // for its file).
  static std::string ArgumentsOf(const QString& script) {
    QStringList lines;
    const bool done = testwait::Until([&] {
      QFile f(script + QStringLiteral(".args"));
      if (!f.open(QIODevice::ReadOnly)) return false;
      lines = QString::fromLocal8Bit(f.readAll()).split(u'\n');
      return lines.size() >= 2 && lines.at(lines.size() - 2) == QStringLiteral(".");
    });
    if (!done) return "<not started>";
    return lines.mid(0, lines.size() - 2).join(QStringLiteral(" | ")).toStdString();
  }
  void Open(int page) {
    fw::WorkerControl control;
    CHelpThread::Run(manual_, page, control);
  }

  QTemporaryDir bin_;
  QByteArray oldPath_;
  QString manual_;
};

}  // namespace

TEST_F(HelpThread, EachViewerIsStartedAtThePageItTakes) {
  const struct {
    const char* viewer;
    QStringList arguments;  // %1 the document
  } cases[] = {
      {"evince", {QStringLiteral("--page-index=12"), QStringLiteral("%1")}},
      {"okular", {QStringLiteral("--page"), QStringLiteral("12"), QStringLiteral("%1")}},
      {"zathura", {QStringLiteral("--page"), QStringLiteral("12"), QStringLiteral("%1")}},
      {"qpdfview", {QStringLiteral("%1#12")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.viewer);
    // The viewer alone on the PATH, beside the default opener, which a
    // page does not go to.
    for (const QString& old : QDir(bin_.path()).entryList({QStringLiteral("*")}, QDir::Files))
      if (!old.endsWith(QStringLiteral(".pdf"))) QFile::remove(bin_.filePath(old));
    const QString opener = AddViewer(QStringLiteral("xdg-open"));
    const QString viewer = AddViewer(QString::fromLatin1(c.viewer));
    Open(12);
    QStringList expected;
    for (const QString& a : c.arguments) expected << QString(a).replace(QStringLiteral("%1"), manual_);
    EXPECT_EQ(ArgumentsOf(viewer), expected.join(QStringLiteral(" | ")).toStdString());
    EXPECT_FALSE(QFile::exists(opener + QStringLiteral(".args")));
  }
}

TEST_F(HelpThread, WithoutAPageOrAPageViewerTheDefaultViewerShowsTheFirstPage) {
  const QString opener = AddViewer(QStringLiteral("xdg-open"));
  Open(12);
  EXPECT_EQ(ArgumentsOf(opener), manual_.toStdString()) << "no viewer that takes a page";
  QFile::remove(opener + QStringLiteral(".args"));
  const QString evince = AddViewer(QStringLiteral("evince"));
  Open(-1);
  EXPECT_EQ(ArgumentsOf(opener), manual_.toStdString()) << "no page";
  EXPECT_FALSE(QFile::exists(evince + QStringLiteral(".args")));
}

TEST_F(HelpThread, WithoutAnyViewerTheOperatorIsToldInABox) {
  std::vector<QString> boxes;
  fw::SetMessageBoxHook([&](const fw::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return fw::IDOK;
  });
  Open(12);
  Open(-1);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], GetLangText(kLangGroupMessage, kNoPdfViewerTextId));
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("PDF")));
  // A document that is not there is never handed to a viewer.
  const QString evince = AddViewer(QStringLiteral("evince"));
  fw::WorkerControl control;
  CHelpThread::Run(bin_.filePath(QStringLiteral("missing.pdf")), 3, control);
  CHelpThread::Run(evince, 3, control);
  EXPECT_FALSE(QFile::exists(evince + QStringLiteral(".args")));
  EXPECT_EQ(boxes.size(), 2u);
}

// The desktop opener is there but nothing on the desktop opens a PDF: the
// opener would end without showing anything, so the operator is told.
TEST_F(HelpThread, AnOpenerWithoutAnyPdfApplicationLeadsToTheMessage) {
  std::vector<QString> boxes;
  fw::SetMessageBoxHook([&](const fw::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return fw::IDOK;
  });
  const QString opener = AddViewer(QStringLiteral("xdg-open"));
  SetDesktopPdfApplication("");
  Open(12);
  EXPECT_FALSE(QFile::exists(opener + QStringLiteral(".args")));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], GetLangText(kLangGroupMessage, kNoPdfViewerTextId));
  // A viewer of the table still shows the document, at its first page.
  const QString zathura = AddViewer(QStringLiteral("zathura"));
  Open(-1);
  EXPECT_EQ(ArgumentsOf(zathura), manual_.toStdString());
  EXPECT_FALSE(QFile::exists(opener + QStringLiteral(".args")));
  // With an application for PDF documents the opener is used.
  QFile::remove(zathura);
  SetDesktopPdfApplication("pdfviewer.desktop");
  Open(-1);
  EXPECT_EQ(ArgumentsOf(opener), manual_.toStdString());
  EXPECT_EQ(boxes.size(), 1u);
}
