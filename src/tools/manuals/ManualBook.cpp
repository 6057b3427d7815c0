/*
 * Turns Markdown chapters into a paginated PDF. Write reads and checks the chapters, then composes
 * a contents list and their text into one QTextDocument, lays it out and reads each heading's page
 * back from the layout. Those pages go into the contents list of the next pass, until they repeat
 * or four passes are done. The last layout is then painted page by page. ChapterHeading and
 * PageOfBlock read that same layout, so they need a Write that got that far.
 */
#include "tools/manuals/ManualBook.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>

namespace {

// The page: A4 at 300 dots per inch, 20 mm margins, the page number in the
// bottom margin.
constexpr int kResolution = 300;
constexpr qreal kMarginMm = 20.0;
constexpr qreal kBodyPoints = 10.0;

qreal mmToDots(qreal mm) { return mm / 25.4 * kResolution; }
// The text layout takes frame lengths in pixels of the default 96 dots per
// inch and scales them to its paint device itself.
qreal mmToLayoutPixels(qreal mm) { return mm / 25.4 * 96.0; }

QFont bodyFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK JP")});
  font.setPointSizeF(kBodyPoints);
  return font;
}

}  // namespace

ManualBook::ManualBook(QString title, QStringList chapters)
    : title_(std::move(title)), chapters_(std::move(chapters)) {}

ManualBook::~ManualBook() = default;

int ManualBook::PageCount() const { return document_ ? document_->pageCount() : 0; }

QTextBlock ManualBook::ChapterHeading(int n) const {
  return document_->findBlockByNumber(headingBlocks_.at(std::size_t(n)));
}

// Layout coordinates run down through all pages without a break, so the page follows from the
// block's top: with pages 3500 high, a top of 7100 gives int(2.03) + 1 = 3.
int ManualBook::PageOfBlock(const QTextBlock& block) const {
  const QRectF rect = document_->documentLayout()->blockBoundingRect(block);
  return int(rect.top() / document_->pageSize().height()) + 1;
}

QString ManualBook::contentsMarkdown() const {
  QString md = QStringLiteral("# ") + title_ + QStringLiteral("\n\n");
  for (int n = 0; n < headings_.size(); ++n) {
    // The first pass has no pages yet and prints 0, which still gives the list its full number of
    // lines.
    const int page = n < int(pages_.size()) ? pages_[std::size_t(n)] : 0;
    md += QStringLiteral("- %1 . . . %2\n").arg(headings_[n]).arg(page);
  }
  return md + QStringLiteral("\n");
}

void ManualBook::compose(const QString& contents) {
  document_ = std::make_unique<QTextDocument>();
  document_->setDefaultFont(bodyFont());
  document_->setMarkdown(contents + texts_.join(QStringLiteral("\n\n")), QTextDocument::MarkdownDialectGitHub);
}

bool ManualBook::Write(const QString& pdfPath) {
  texts_.clear();
  headings_.clear();
  for (const QString& path : chapters_) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      error_ = QStringLiteral("cannot read ") + path;
      return false;
    }
    const QString text = QString::fromUtf8(file.readAll());
    QString heading;
    int count = 0;
    // Within a code fence a line such as "# make" is code, not a heading.
    bool fenced = false;
    for (const QString& line : text.split(u'\n')) {
      if (line.startsWith(QStringLiteral("```"))) fenced = !fenced;
      if (!fenced && line.startsWith(QStringLiteral("# "))) {
        ++count;
        // Trimming also drops the carriage return that a CRLF file leaves at the line's end.
        heading = line.mid(2).trimmed();
      }
    }
    // One heading per chapter keeps headings_, headingBlocks_ and pages_ on the same index.
    if (count != 1) {
      error_ = path + QStringLiteral(": a chapter has one first-level heading");
      return false;
    }
    texts_ << text;
    headings_ << heading;
  }

  QPdfWriter writer(pdfPath);
  writer.setResolution(kResolution);
  // No margins here: the writer's size is then the whole sheet, and the root frame sets the margin
  // instead.
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  writer.setTitle(title_);
  writer.setCreator(QStringLiteral("PelmoraEfree"));
  const QSizeF page(writer.width(), writer.height());
  const qreal margin = mmToDots(kMarginMm);

  // The contents list has one line per chapter whatever its numbers, so the
  // second layout keeps the pages of the first; the loop makes sure.
  pages_.clear();
  for (int pass = 0; pass < 4; ++pass) {
    compose(contentsMarkdown());
    // Each chapter heading (the first-level headings after the title's)
    // starts a page. The formats are all in place before the one layout
    // for the page.
    headingBlocks_.clear();
    bool title = true;
    for (QTextBlock b = document_->begin(); b.isValid(); b = b.next()) {
      if (b.blockFormat().headingLevel() != 1) continue;
      if (title) {
        title = false;
        continue;
      }
      QTextBlockFormat f;
      f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      QTextCursor(b).mergeBlockFormat(f);
      headingBlocks_.push_back(b.blockNumber());
    }
    QTextFrameFormat frame = document_->rootFrame()->frameFormat();
    frame.setMargin(mmToLayoutPixels(kMarginMm));
    document_->rootFrame()->setFrameFormat(frame);
    // The layout then measures text at the writer's 300 dots per inch, the unit of the page size
    // set next.
    document_->documentLayout()->setPaintDevice(&writer);
    document_->setPageSize(page);
    // The whole document laid out now, not step by step as a view would.
    (void)document_->documentLayout()->documentSize();
    // Markdown can find level-one headings the line scan missed, such as one underlined with ===,
    // and the indexes would then not match the chapters.
    if (int(headingBlocks_.size()) != headings_.size()) {
      error_ = QStringLiteral("the chapters' headings were not found in the layout");
      return false;
    }
    std::vector<int> pages;
    for (int n = 0; n < int(headingBlocks_.size()); ++n) pages.push_back(PageOfBlock(ChapterHeading(n)));
    const bool settled = pages == pages_;
    pages_ = std::move(pages);
    if (settled) break;
  }

  QPainter painter;
  if (!painter.begin(&writer)) {
    error_ = QStringLiteral("cannot write ") + pdfPath;
    return false;
  }
  const int count = document_->pageCount();
  QFont footer = bodyFont();
  footer.setPointSizeF(kBodyPoints - 1);
  for (int i = 0; i < count; ++i) {
    // The writer starts with its first page open; a call for page 0 would leave a blank one in
    // front.
    if (i > 0) writer.newPage();
    painter.save();
    // Shifts the strip of pages up so that page i lands on the sheet; drawContents clips to it,
    // and restore undoes both before the footer.
    painter.translate(0, -i * page.height());
    document_->drawContents(&painter, QRectF(QPointF(0, i * page.height()), page));
    painter.restore();
    if (i > 0) {
      painter.setFont(footer);
      painter.drawText(QRectF(0, page.height() - margin, page.width(), margin / 2), Qt::AlignCenter,
                       QString::number(i + 1));
    }
  }
  if (!painter.end()) {
    error_ = QStringLiteral("cannot write ") + pdfPath;
    return false;
  }
  if (QFileInfo(pdfPath).size() <= 0) {
    error_ = QStringLiteral("nothing written to ") + pdfPath;
    return false;
  }
  return true;
}
