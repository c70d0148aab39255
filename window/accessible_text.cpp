// The text boxes' accessible text.  Each box's text is cut into items of
// the kind asked for (characters, words, sentences, lines, paragraphs, or
// the whole text), by the starts of those items from the first offset to
// the length; at, before and after an offset are then that list's item at,
// before and after it, so every answer is found in one pass over the text.
#include "window/accessible_text.h"

#include <QAccessibleWidget>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace zorvadin {

namespace {

using Boundary = QAccessible::TextBoundaryType;

// Which item an answer is, counted from the item at the offset.
enum class Side : int { Before = -1, At = 0, After = 1 };

// A minus or plus sign (also the typographic minus) that belongs to the
// number after it.
bool isSign(QChar c) { return c == u'-' || c == u'+' || c == QChar(0x2212); }

bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

// Adds every position of `text` where `finder`'s kind of boundary stands and
// `keep` holds.  QTextBoundaryFinder::toNextBoundary() moves on by one
// position at least and stops at the length, so the walk ends there.
template <typename Keep>
void addBoundaries(std::vector<int>& starts, QTextBoundaryFinder::BoundaryType type,
                   const QString& text, Keep keep) {
  QTextBoundaryFinder finder(type, text);
  for (qsizetype at = finder.position(); at >= 0 && at < text.size();
       at = finder.toNextBoundary()) {
    if (keep(finder)) {
      starts.push_back(static_cast<int>(at));
    }
  }
}

// The starts of `text`'s items of one kind, in order, with the length last
// (only 0 for an empty text).  Each item runs from its start to the next.
// Only the whole text spans a line break: every other kind of item begins a
// new one after each, and the item that ends a paragraph takes its break.
//   Words: a word runs from the start of one word (a run of letters or
// digits by Unicode's word rules, so "пълен" and "500" are each one, and
// "12,5" too) to the start of the next, taking the spaces and punctuation
// after it, as a screen reader steps from word to word; a sign in front of a
// number, where no letter or digit stands before the sign, is the number's
// ("-5" is one word, "10-5" two).
//   Lines: `lineStarts`, where the box's layout breaks lines.
std::vector<int> itemStarts(const QString& text, Boundary type,
                            const std::vector<int>& lineStarts) {
  const int length = static_cast<int>(text.size());
  std::vector<int> starts{0};
  if (length == 0) {
    return starts;
  }
  if (type != Boundary::NoBoundary) {
    for (int i = 0; i + 1 < length; ++i) {
      if (text.at(i) == u'\n') {
        starts.push_back(i + 1);
      }
    }
  }
  switch (type) {
    case Boundary::CharBoundary:
      addBoundaries(starts, QTextBoundaryFinder::Grapheme, text, [](const auto&) { return true; });
      break;
    case Boundary::WordBoundary:
      addBoundaries(starts, QTextBoundaryFinder::Word, text, [&text](const QTextBoundaryFinder& f) {
        return (f.boundaryReasons() & QTextBoundaryFinder::StartOfItem) != 0 &&
               isWordCharacter(text.at(f.position()));
      });
      for (int& start : starts) {
        if (start > 0 && text.at(start).isDigit() && isSign(text.at(start - 1)) &&
            (start == 1 || !isWordCharacter(text.at(start - 2)))) {
          --start;
        }
      }
      break;
    case Boundary::SentenceBoundary:
      addBoundaries(starts, QTextBoundaryFinder::Sentence, text, [](const auto&) { return true; });
      break;
    case Boundary::LineBoundary:
      for (const int start : lineStarts) {
        if (start > 0 && start < length) {
          starts.push_back(start);
        }
      }
      break;
    case Boundary::ParagraphBoundary:
    case Boundary::NoBoundary:
      break;
  }
  starts.push_back(length);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

// Text attributes as Qt writes them ("name:value;"), the box's font for the
// whole of its text: the boxes show their text in one font.
QString fontAttributes(const QFont& font) {
  QString family = font.families().value(0);
  for (const QChar special : {u'\\', u':', u',', u'=', u';', u'"'}) {
    family.replace(special, QString(u'\\') + special);
  }
  QString attributes;
  if (!family.isEmpty()) {
    attributes += QStringLiteral("font-family:\"%1\";").arg(family);
  }
  if (font.pointSize() > 0) {
    attributes += QStringLiteral("font-size:%1pt;").arg(font.pointSize());
  }
  attributes +=
      QStringLiteral("font-weight:%1;")
          .arg(font.weight() > QFont::Normal ? QStringLiteral("bold") : QStringLiteral("normal"));
  const QFont::Style style = font.style();
  attributes += QStringLiteral("font-style:%1;")
                    .arg(style == QFont::StyleItalic    ? QStringLiteral("italic")
                         : style == QFont::StyleOblique ? QStringLiteral("oblique")
                                                        : QStringLiteral("normal"));
  return attributes;
}

// What both boxes share: the text cut into items, the attribute run, and
// Qt's own widget interface (name, description, relations, actions, place)
// beneath.  Each box gives its text, its lines, its caret and selections.
class TextBoxInterface : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
 public:
  explicit TextBoxInterface(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) {
      return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  using QAccessibleWidget::text;

  QString text(int startOffset, int endOffset) const override {
    const QString whole = shownText();
    startOffset = std::clamp(startOffset, 0, static_cast<int>(whole.size()));
    endOffset = std::clamp(endOffset, startOffset, static_cast<int>(whole.size()));
    return whole.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(shownText().size()); }

  QString textBeforeOffset(int offset, Boundary type, int* startOffset,
                           int* endOffset) const override {
    return item(offset, type, Side::Before, startOffset, endOffset);
  }
  QString textAtOffset(int offset, Boundary type, int* startOffset, int* endOffset) const override {
    return item(offset, type, Side::At, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, Boundary type, int* startOffset,
                          int* endOffset) const override {
    return item(offset, type, Side::After, startOffset, endOffset);
  }

  // One run over the whole text, wherever it is asked for: a screen reader
  // joins the runs it is given, and a run of no length would cut the text.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    const int length = characterCount();
    offset = resolved(offset, length);
    if (offset < 0 || offset > length) {
      *startOffset = *endOffset = -1;
      return {};
    }
    *startOffset = 0;
    *endOffset = length;
    return fontAttributes(widget()->font());
  }

 protected:
  // The text as the box shows it.
  [[nodiscard]] virtual QString shownText() const = 0;
  // Where the box's layout begins each line; a box of one line gives none.
  [[nodiscard]] virtual std::vector<int> lineStarts() const { return {}; }

 private:
  // -1 stands for the length and -2 for the caret.
  int resolved(int offset, int length) const {
    if (offset == -1) {
      return length;
    }
    if (offset == -2) {
      return cursorPosition();
    }
    return offset;
  }

  // The item at, before or after `offset`.  The item at an offset holds it;
  // at the length (where the caret stands after the last character) it is
  // the last item, but no character, and no line where the text ends with a
  // line break.  Before the first item and after the last comes an empty
  // text at the start or the end; an offset outside the text is an error
  // (-1 for both ends, as Qt's interface has it).
  QString item(int offset, Boundary type, Side side, int* startOffset, int* endOffset) const {
    const QString whole = shownText();
    const int length = static_cast<int>(whole.size());
    offset = resolved(offset, length);
    if (offset < 0 || offset > length) {
      *startOffset = *endOffset = -1;
      return {};
    }
    const std::vector<int>& starts = startsOf(whole, type);
    const auto items = static_cast<int>(starts.size()) - 1;
    int at =
        static_cast<int>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) -
        1;
    if (offset == length) {
      const bool lineBreakLast = length > 0 && whole.at(length - 1) == u'\n';
      const bool emptyLast = type == Boundary::CharBoundary ||
                             (lineBreakLast && (type == Boundary::LineBoundary ||
                                                type == Boundary::ParagraphBoundary));
      at = emptyLast ? items : items - 1;
    }
    const int wanted = at + static_cast<int>(side);
    if (wanted < 0 || wanted >= items) {
      *startOffset = *endOffset = wanted < 0 ? 0 : length;
      return {};
    }
    *startOffset = starts[static_cast<std::size_t>(wanted)];
    *endOffset = starts[static_cast<std::size_t>(wanted) + 1];
    return whole.mid(*startOffset, *endOffset - *startOffset);
  }

  // The starts of one kind of item, worked out once for each text (a screen
  // reader asks many times between two changes); lines always afresh, since
  // they follow the layout.
  const std::vector<int>& startsOf(const QString& whole, Boundary type) const {
    if (type == Boundary::LineBoundary) {
      lineItems_ = itemStarts(whole, type, lineStarts());
      return lineItems_;
    }
    if (whole != itemsText_) {
      itemsText_ = whole;
      std::fill(items_.begin(), items_.end(), std::nullopt);
    }
    auto& cached = items_.at(static_cast<std::size_t>(type) % items_.size());
    if (!cached) {
      cached = itemStarts(whole, type, {});
    }
    return *cached;
  }

  mutable QString itemsText_;
  mutable std::array<std::optional<std::vector<int>>, 6> items_;
  mutable std::vector<int> lineItems_;
};

// The capacity box and the load box: Qt's line edit interface, item for
// item, with the text cut as above.
class LineEditInterface final : public TextBoxInterface {
 public:
  explicit LineEditInterface(QLineEdit* line) : TextBoxInterface(line) {
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
  }

  QString text(QAccessible::Text type) const override {
    QString said;
    if (type == QAccessible::Value) {
      if (line()->echoMode() == QLineEdit::Normal) {
        said = line()->text();
      } else if (line()->echoMode() != QLineEdit::NoEcho) {
        said = QString(line()->text().size(), u'*');
      }
    }
    if (said.isEmpty()) {
      said = QAccessibleWidget::text(type);
    }
    if (said.isEmpty() && type == QAccessible::Description) {
      said = line()->placeholderText();
    }
    return said;
  }
  using TextBoxInterface::text;

  void setText(QAccessible::Text type, const QString& text) override {
    if (type != QAccessible::Value) {
      QAccessibleWidget::setText(type, text);
      return;
    }
    QString newText = text;
    int position = 0;
    if (line()->isReadOnly() ||
        (line()->validator() != nullptr &&
         line()->validator()->validate(newText, position) != QValidator::Acceptable)) {
      return;
    }
    line()->setText(newText);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.readOnly = line()->isReadOnly();
    state.passwordEdit = line()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
  }

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && line()->hasSelectedText()) {
      *startOffset = line()->selectionStart();
      *endOffset = line()->selectionEnd();
    }
  }
  int selectionCount() const override { return line()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) {
      line()->deselect();
    }
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0) {
      line()->setSelection(startOffset, endOffset - startOffset);
    }
  }
  int cursorPosition() const override { return line()->cursorPosition(); }
  void setCursorPosition(int position) override { line()->setCursorPosition(position); }

  // Where the line edit draws the character: its contents rectangle less the
  // text margins and the edit's own margin of 2 pixels, the text aligned in
  // it as the box aligns it.  (The edit's text layout is not Qt's public
  // interface; a text wider than the box, which scrolls, is taken from the
  // left.)
  QRect characterRect(int offset) const override {
    const QString whole = shownText();
    if (offset < 0 || offset >= whole.size()) {
      return {};
    }
    QLineEdit* edit = line();
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.rect = edit->rect();
    frame.lineWidth = edit->hasFrame()
                          ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit)
                          : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    const QMargins margins = edit->textMargins();
    const QRect contents =
        edit->style()
            ->subElementRect(QStyle::SE_LineEditContents, &frame, edit)
            .adjusted(margins.left() + 2, margins.top(), -margins.right() - 2, -margins.bottom());
    const QFontMetrics metrics(edit->font());
    const int width = metrics.horizontalAdvance(whole);
    const Qt::Alignment alignment =
        QStyle::visualAlignment(edit->layoutDirection(), edit->alignment());
    int left = contents.x();
    if (width < contents.width() && (alignment & Qt::AlignHCenter) != 0) {
      left += (contents.width() - width) / 2;
    } else if (width < contents.width() && (alignment & Qt::AlignRight) != 0) {
      left += contents.width() - width;
    }
    QRect rect(left + metrics.horizontalAdvance(whole.left(offset)),
               contents.y() + (contents.height() - metrics.height() + 1) / 2,
               metrics.horizontalAdvance(whole.mid(offset, 1)), metrics.height());
    rect.moveTo(edit->mapToGlobal(rect.topLeft()));
    return rect;
  }
  int offsetAtPoint(const QPoint& point) const override {
    return line()->cursorPositionAt(line()->mapFromGlobal(point));
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    line()->setCursorPosition(endIndex);
    line()->setCursorPosition(startIndex);
  }

  // A read-only box is written by the program alone.
  void deleteText(int startOffset, int endOffset) override {
    if (!line()->isReadOnly()) {
      line()->setText(line()->text().remove(startOffset, endOffset - startOffset));
    }
  }
  void insertText(int offset, const QString& text) override {
    if (!line()->isReadOnly()) {
      line()->setText(line()->text().insert(offset, text));
    }
  }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    if (!line()->isReadOnly()) {
      line()->setText(line()->text().replace(startOffset, endOffset - startOffset, text));
    }
  }

 protected:
  QString shownText() const override {
    return line()->echoMode() == QLineEdit::Normal ? line()->text() : line()->displayText();
  }

 private:
  [[nodiscard]] QLineEdit* line() const { return static_cast<QLineEdit*>(widget()); }
};

// The log: Qt's plain text edit interface, item for item, with the text cut
// as above and its lines where the edit wraps them.
class PlainTextInterface final : public TextBoxInterface {
 public:
  explicit PlainTextInterface(QPlainTextEdit* edit) : TextBoxInterface(edit) {}

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value) {
      return edit()->toPlainText();
    }
    return QAccessibleWidget::text(type);
  }
  using TextBoxInterface::text;

  void setText(QAccessible::Text type, const QString& text) override {
    if (type != QAccessible::Value) {
      QAccessibleWidget::setText(type, text);
      return;
    }
    if (!edit()->isReadOnly()) {
      edit()->setPlainText(text);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    if (edit()->isReadOnly()) {
      state.readOnly = true;
    } else {
      state.editable = true;
    }
    return state;
  }

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = edit()->textCursor();
    if (selectionIndex == 0 && cursor.hasSelection()) {
      *startOffset = cursor.selectionStart();
      *endOffset = cursor.selectionEnd();
    }
  }
  int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) {
      QTextCursor cursor = edit()->textCursor();
      cursor.clearSelection();
      edit()->setTextCursor(cursor);
    }
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0) {
      edit()->setTextCursor(cursorOver(startOffset, endOffset));
    }
  }
  int cursorPosition() const override { return edit()->textCursor().position(); }
  void setCursorPosition(int position) override {
    edit()->setTextCursor(cursorOver(position, position));
  }

  QRect characterRect(int offset) const override {
    const QString character = text(offset, offset + 1);
    if (offset < 0 || character.isEmpty()) {
      return {};
    }
    QRect rect = edit()->cursorRect(cursorOver(offset, offset));
    rect.setWidth(QFontMetrics(edit()->font()).horizontalAdvance(character));
    rect.moveTo(edit()->viewport()->mapToGlobal(rect.topLeft()));
    return rect;
  }
  int offsetAtPoint(const QPoint& point) const override {
    return edit()->cursorForPosition(edit()->viewport()->mapFromGlobal(point)).position();
  }
  // As in Qt's own interface of a plain text edit, which scrolls nowhere.
  void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}

  // A read-only log is written by the program alone.
  void deleteText(int startOffset, int endOffset) override {
    if (!edit()->isReadOnly()) {
      cursorOver(startOffset, endOffset).removeSelectedText();
    }
  }
  void insertText(int offset, const QString& text) override {
    if (!edit()->isReadOnly()) {
      cursorOver(offset, offset).insertText(text);
    }
  }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    if (!edit()->isReadOnly()) {
      cursorOver(startOffset, endOffset).insertText(text);
    }
  }

 protected:
  QString shownText() const override { return edit()->toPlainText(); }

  // Each paragraph's lines as the edit lays them out; a paragraph not laid
  // out yet is one line.
  std::vector<int> lineStarts() const override {
    std::vector<int> starts;
    for (QTextBlock block = edit()->document()->firstBlock(); block.isValid();
         block = block.next()) {
      starts.push_back(block.position());
      const QTextLayout* layout = block.layout();
      for (int i = 1; layout != nullptr && i < layout->lineCount(); ++i) {
        starts.push_back(block.position() + layout->lineAt(i).textStart());
      }
    }
    return starts;
  }

 private:
  [[nodiscard]] QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(widget()); }

  // A cursor over the range, both ends kept within the text.
  [[nodiscard]] QTextCursor cursorOver(int startOffset, int endOffset) const {
    QTextCursor cursor = edit()->textCursor();
    const int length = characterCount();
    cursor.setPosition(std::clamp(startOffset, 0, length));
    cursor.setPosition(std::clamp(endOffset, 0, length), QTextCursor::KeepAnchor);
    return cursor;
  }
};

}  // namespace

QAccessibleInterface* accessibleTextFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("QLineEdit")) {
    if (auto* line = qobject_cast<QLineEdit*>(object)) {
      return new LineEditInterface(line);
    }
  }
  if (className == QLatin1String("QPlainTextEdit")) {
    if (auto* edit = qobject_cast<QPlainTextEdit*>(object)) {
      return new PlainTextInterface(edit);
    }
  }
  return nullptr;
}

// Qt keeps a factory once however often it is installed, and asks the one
// installed last first: this one is installed after QApplication's own.
void installAccessibleText() { QAccessible::installFactory(&accessibleTextFactory); }

}  // namespace zorvadin
