/*
 * Wraps a one-line or a multi-line text editor in a frame and gives both the same commands,
 * signals and character rules. MakeEditor builds the one the style asks for and leaves the other
 * pointer null, which is how the methods tell which is in use. The editors' event handlers report
 * to the control through NotifyFocus and NotifyChanged, which fall silent once released_ is set.
 * programChange_ is raised while the program itself sets the text, and colours wait in their
 * fields until CreateBrush puts them into the palette.
 */
#include "screens/ui/KolorEdit.h"
#include "platform/Dc.h"
#include "platform/LogFont.h"
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The keypad flag is masked out; any other modifier added to Ctrl makes it a different key.
bool IsUndoAgain(const QKeyEvent* key)
{
    // Ctrl+Y undoes as Ctrl+Z does.
    return key->key() == Qt::Key_Y && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool IsEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

Qt::Alignment HorizontalOf(int alignment)
{
    switch (alignment) {
    case 1: return Qt::AlignHCenter;
    case 2: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// 0 marks a code with no counterpart here, which SendKey drops.
int QtKeyOf(int virtualKey)
{
    switch (virtualKey) {
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 46: return Qt::Key_Delete;
    default: return 0;
    }
}

}   // namespace

// ---------------------------------------------------------------- the single-line editor

class KolorEdit::Line final : public QLineEdit {
public:
    explicit Line(KolorEdit& owner) : QLineEdit(&owner), owner_(owner) { setFrame(false); }
    // Opens the protected key handler to SendKey, so a key can be handled whether or not the line
    // has the focus.
    void Press(QKeyEvent* key) { keyPressEvent(key); }

protected:
    bool event(QEvent* e) override
    {
        // Accepting the override makes Qt deliver Ctrl+Y as an ordinary key press; otherwise a
        // shortcut of the window on the same keys could take it before keyPressEvent sees it.
        if (e->type() == QEvent::ShortcutOverride && IsUndoAgain(static_cast<QKeyEvent*>(e))) {
            e->accept();
            return true;
        }
        return QLineEdit::event(e);
    }
    void keyPressEvent(QKeyEvent* key) override
    {
        // Tested before the base class, which would redo on platforms where Ctrl+Y is the redo
        // key.
        if (IsUndoAgain(key)) {
            undo();
            return;
        }
        // Enter is ignored here, so it goes on to the view.
        QLineEdit::keyPressEvent(key);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        owner_.NotifyFocus(true, e->reason());
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        // The line deselects first: the owner may give the focus straight back.
        QLineEdit::focusOutEvent(e);
        owner_.NotifyFocus(false, e->reason());
    }

private:
    KolorEdit& owner_;
};

namespace {

// The character rules of a single line: the letter case, and without automatic scrolling no more
// text than the line shows.
class LineRules final : public QValidator {
public:
    // The style is held by reference to the owner's own, so the rules follow it without being
    // told. The line is the parent and deletes the validator with itself.
    LineRules(const KolorEdit::Style& style, QLineEdit& line, std::function<QString(const QString&)> typed)
        : QValidator(&line), style_(style), line_(line), typed_(std::move(typed))
    {
    }
    State validate(QString& input, int& pos) const override
    {
        (void)pos;
        // Rewriting the input in place is how a typed letter changes case. The width is tested
        // afterwards, on the converted text, because capitals may be wider.
        input = typed_(input);
        if (!style_.autoHScroll && !Fits(input))
            return Invalid;
        return Acceptable;
    }

private:
    const KolorEdit::Style& style_;
    QLineEdit& line_;
    std::function<QString(const QString&)> typed_;

    bool Fits(const QString& text) const
    {
        QString shown = text;
        // A password is measured as the row of mask characters on show, not as the hidden text.
        if (line_.echoMode() == QLineEdit::Password) {
            const QChar mask(line_.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &line_));
            shown = QString(text.size(), mask);
        }
        // With a contents width of 105 and no text margins the room is 100 pixels, and a text
        // exactly 100 wide still fits.
        const QMargins margins = line_.textMargins();
        // The line keeps two pixels each side and one for the caret.
        const int room = line_.contentsRect().width() - margins.left() - margins.right() - 5;
        return QFontMetrics(line_.font()).horizontalAdvance(shown) <= room;
    }
};

}   // namespace

// ---------------------------------------------------------------- the multi-line editor

class KolorEdit::Box final : public QPlainTextEdit {
public:
    explicit Box(KolorEdit& owner) : QPlainTextEdit(&owner), owner_(owner)
    {
        setFrameStyle(QFrame::NoFrame);
        // Tab then leaves the box instead of being typed into it.
        setTabChangesFocus(true);
    }
    void Press(QKeyEvent* key) { keyPressEvent(key); }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ShortcutOverride && IsUndoAgain(static_cast<QKeyEvent*>(e))) {
            e->accept();
            return true;
        }
        return QPlainTextEdit::event(e);
    }
    void keyPressEvent(QKeyEvent* key) override
    {
        if (IsUndoAgain(key)) {
            undo();
            return;
        }
        // Enter moves the focus (the view's); Shift or Ctrl with it breaks the line.
        if (IsEnter(key) && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
            key->ignore();
            return;
        }
        const QString text = key->text();
        // Arrows, Delete and Backspace carry no printable text, so they skip the length check and
        // the case change, and a full box can still be shortened.
        const bool printable = !text.isEmpty() && (text.at(0).isPrint() || IsEnter(key));
        if (printable) {
            // Room is asked about the converted text because a case change may lengthen it: "ß" in
            // upper case is "SS", two characters.
            const QString typed = IsEnter(key) ? text : owner_.Typed(text);
            if (!Room(typed.size()))
                return;
            if (typed != text) {
                // The base class inserts the text its event carries, so a converted letter needs
                // an event of its own.
                QKeyEvent converted(key->type(), key->key(), key->modifiers(), typed, key->isAutoRepeat(),
                                    ushort(key->count()));
                Held([&] { QPlainTextEdit::keyPressEvent(&converted); });
                return;
            }
        }
        Held([&] { QPlainTextEdit::keyPressEvent(key); });
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source || !source->hasText())
            return;
        QString text = owner_.Typed(source->text());
        // A paste is cut to the room left, not refused: with maxLength 10 and 8 characters in the
        // box, 3 of them selected, Length gives 5 and the first 5 pasted characters go in. The
        // floor at 0 matters when the box already holds more than the limit, since left with a
        // negative count returns the whole text.
        if (owner_.style_.maxLength > 0)
            text = text.left(std::max(0, owner_.style_.maxLength - Length()));
        if (text.isEmpty())
            return;
        Held([&] {
            textCursor().insertText(text);
            ensureCursorVisible();
        });
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QPlainTextEdit::focusInEvent(e);
        owner_.NotifyFocus(true, e->reason());
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QPlainTextEdit::focusOutEvent(e);
        owner_.NotifyFocus(false, e->reason());
    }

private:
    KolorEdit& owner_;

    // Characters in the box once the selection is replaced.
    int Length() const
    {
        // A line break counts as one character both in the plain text and in cursor positions, so
        // the two can be subtracted.
        const QTextCursor cursor = textCursor();
        return int(toPlainText().size()) - (cursor.selectionEnd() - cursor.selectionStart());
    }
    bool Room(qsizetype adding) const
    {
        return owner_.style_.maxLength <= 0 || Length() + adding <= owner_.style_.maxLength;
    }
    // Without automatic vertical scrolling and without a scroll bar the box takes no more lines
    // than it shows: an edit that runs over is undone at once.
    template <class Edit> void Held(Edit&& edit)
    {
        const KolorEdit::Style& style = owner_.style_;
        if (style.autoVScroll || style.verticalBar) {
            edit();
            return;
        }
        const QString before = toPlainText();
        {
            // The edit block makes the whole edit one undo step, so a single undo takes it back.
            // The box's signals are blocked meanwhile, so the owner hears nothing of an edit that
            // is refused.
            const int steps = document()->availableUndoSteps();
            const QSignalBlocker quiet(this);
            QTextCursor block(document());
            block.beginEditBlock();
            edit();
            block.endEditBlock();
            // A scroll range above zero means the lines run past the height. The step count guards
            // the undo: without it, a key that changes nothing in a box already too full would
            // take back an earlier edit.
            if (verticalScrollBar()->maximum() > 0 && document()->availableUndoSteps() > steps)
                document()->undo();
        }
        // Stands in for the blocked textChanged: one notice, and only if the text really differs.
        if (toPlainText() != before)
            owner_.NotifyChanged();
    }
};

// ---------------------------------------------------------------- the control

KolorEdit::KolorEdit(QWidget* parent) : QFrame(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MakeEditor(QString());
}

KolorEdit::~KolorEdit()
{
    // The editor is deleted while this control is still whole: losing the focus as it goes, it
    // tells its owner, and no one is told any more.
    released_ = true;
    delete line_;
    delete box_;
}

QWidget* KolorEdit::Editor() const
{
    return line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(box_);
}

void KolorEdit::SetStyle(const Style& style)
{
    // Read before MakeEditor clears the pointers that Text goes through. Only the text is carried
    // over; caret, selection and undo history start afresh.
    const QString text = Text();
    style_ = style;
    MakeEditor(text);
}

void KolorEdit::MakeEditor(const QString& text)
{
    if (QWidget* old = Editor()) {
        // The focus must go while the old editor is still the current one, since DropFocus finds
        // it through Editor().
        if (old->hasFocus())
            DropFocus();
        old->hide();
        // Deleted later so that a style change made from inside one of this editor's signals does
        // not destroy it under its caller.
        old->deleteLater();
    }
    line_ = nullptr;
    box_ = nullptr;
    const Qt::Alignment horizontal = HorizontalOf(style_.alignment);
    QWidget* editor = nullptr;
    // QPlainTextEdit has no password echo, so password wins over multiLine.
    if (style_.multiLine && !style_.password) {
        auto* box = new Box(*this);
        box->setVerticalScrollBarPolicy(style_.verticalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(style_.horizontalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // Lines break at the width unless the box scrolls sideways.
        box->setLineWrapMode(style_.autoHScroll || style_.horizontalBar ? QPlainTextEdit::NoWrap
                                                                         : QPlainTextEdit::WidgetWidth);
        QTextOption option = box->document()->defaultTextOption();
        option.setAlignment(horizontal);
        box->document()->setDefaultTextOption(option);
        box->document()->setDocumentMargin(1);
        connect(box, &QPlainTextEdit::textChanged, this, &KolorEdit::NotifyChanged);
        box_ = box;
        editor = box;
    } else {
        auto* line = new Line(*this);
        line->setEchoMode(style_.password ? QLineEdit::Password : QLineEdit::Normal);
        // The text stands at the top of the field, as the edit controls of the screens always had it.
        line->setAlignment(horizontal | Qt::AlignTop);
        // The line enforces the limit by itself; the box has to count in Room and
        // insertFromMimeData.
        if (style_.maxLength > 0)
            line->setMaxLength(style_.maxLength);
        line->setValidator(new LineRules(style_, *line, [this](const QString& t) { return Typed(t); }));
        connect(line, &QLineEdit::textChanged, this, &KolorEdit::NotifyChanged);
        line_ = line;
        editor = line;
    }
    layout()->addWidget(editor);
    // Setting the focus on the control then lands in the editor.
    setFocusProxy(editor);
    setFocusPolicy(editor->focusPolicy());
    ApplyFrame();
    // With the editor's signals blocked, the owner gets no TextChanged for text that is merely
    // moved into a new editor.
    ++programChange_;
    {
        const QSignalBlocker quiet(editor);
        if (line_) {
            line_->setText(text);
            line_->setCursorPosition(0);
        } else {
            box_->setPlainText(text);
        }
    }
    --programChange_;
    // A child added to a visible parent stays hidden until shown; otherwise the editor appears
    // together with the control.
    if (isVisible())
        editor->show();
}

void KolorEdit::ApplyFrame()
{
    switch (style_.frame) {
    case 1:
        setFrameStyle(QFrame::Box | QFrame::Plain);
        // WinPanel has a fixed width of 2 pixels, so only the plain border sets one.
        setLineWidth(1);
        break;
    case 2: setFrameStyle(QFrame::WinPanel | QFrame::Sunken); break;
    case 3: setFrameStyle(QFrame::WinPanel | QFrame::Raised); break;
    default: setFrameStyle(QFrame::NoFrame); break;
    }
}

void KolorEdit::SetColors(COLORREF background, COLORREF text)
{
    background_ = background;
    text_ = text;
}

void KolorEdit::CreateBrush()
{
    // Starting from the current palette keeps the roles not set here. The editor inherits the
    // result from the control: Base is the editor's background, Window the frame's.
    QPalette colours = palette();
    const QColor back = Dc::ToQColor(background_);
    const QColor fore = Dc::ToQColor(text_);
    // Every colour group: a run-time field looks the same with or without the focus. A disabled
    // one keeps its background and greys its text.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, back);
        colours.setColor(group, QPalette::Window, back);
        if (group != QPalette::Disabled)
            colours.setColor(group, QPalette::Text, fore);
    }
    // Setting an equal palette again would only cost another update.
    if (colours == palette() && autoFillBackground())
        return;
    setPalette(colours);
    setAutoFillBackground(true);
}

// The font argument is written only on success, so on false the caller's font is untouched.
bool KolorEdit::FontOf(const LogFont& record, QFont& font)
{
    const QString face = record.FaceName();
    if (face.isEmpty() && record.Height() == 0)
        return false;
    // The em height drawing gives the record: a negative height is it, a positive one the cell.
    int em = 0;
    if (record.Height() < 0) {
        // Widened to 64 bits before the sign change, because the lowest 32-bit value has no
        // positive counterpart. A height of -16 gives an em of 16.
        em = int(std::min<int64_t>(-int64_t(record.Height()), 8192));
    } else {
        // Also taken for a height of 0 with a face name. The em is the cell without its internal
        // leading: a tmHeight of 20 with a leading of 4 gives 16.
        Dc dc;
        dc.SelectFont(record);
        const DcTextMetrics tm = dc.GetTextMetrics();
        em = tm.tmHeight - tm.tmInternalLeading;
    }
    QFont made(face);
    // QFont refuses a pixel size of zero or less.
    made.setPixelSize(std::max(1, em));
    const int weight = record.Weight();
    made.setWeight(QFont::Weight(weight <= 0 ? int(QFont::Normal) : std::clamp(weight, 1, 1000)));
    made.setItalic(record.Italic() != 0);
    made.setUnderline(record.Underline() != 0);
    made.setStrikeOut(record.StrikeOut() != 0);
    if (record.Width() != 0) {
        // Measured before any stretch is set, as the 100 percent base: a natural average width of
        // 8 and a record width of 10 give a stretch of 125.
        const int natural = QFontMetrics(made).averageCharWidth();
        if (natural > 0) {
            const double stretch = std::round(std::abs(double(record.Width())) * 100.0 / natural);
            made.setStretch(int(std::clamp(stretch, 1.0, 4000.0)));
        }
    }
    font = made;
    return true;
}

QString KolorEdit::Text() const
{
    if (line_)
        return line_->text();
    return box_ ? box_->toPlainText() : QString();
}

void KolorEdit::SetText(const QString& text)
{
    // The signal runs inside the setter, while the count is raised. It is a count and not a flag
    // because a handler may call SetText again, and the end of that inner call must not clear the
    // outer one's mark.
    ++programChange_;
    if (line_) {
        line_->setText(text);
        line_->setCursorPosition(0);
    } else if (box_) {
        box_->setPlainText(text);
    }
    --programChange_;
}

int KolorEdit::CaretPosition() const
{
    if (line_)
        return line_->cursorPosition();
    return box_ ? box_->textCursor().position() : 0;
}

void KolorEdit::SetCaretPosition(int position)
{
    if (line_) {
        line_->setCursorPosition(position);
    } else if (box_) {
        QTextCursor cursor = box_->textCursor();
        // characterCount includes the closing paragraph mark: "abc" counts 4, so the last position
        // is 3, and an empty box allows only 0.
        cursor.setPosition(std::clamp(position, 0, int(box_->document()->characterCount()) - 1));
        box_->setTextCursor(cursor);
    }
}

void KolorEdit::SelectAll()
{
    if (line_)
        line_->selectAll();
    else if (box_)
        box_->selectAll();
}

bool KolorEdit::HasSelection() const
{
    if (line_)
        return line_->hasSelectedText();
    return box_ && box_->textCursor().hasSelection();
}

// The same editing command on whichever editor the field shows.
template <class LineOp, class BoxOp>
void KolorEdit::OnEditor(LineOp lineOp, BoxOp boxOp)
{
    if (line_)
        (line_->*lineOp)();
    else if (box_)
        (box_->*boxOp)();
}

void KolorEdit::Paste() { OnEditor(&QLineEdit::paste, &QPlainTextEdit::paste); }

void KolorEdit::Cut() { OnEditor(&QLineEdit::cut, &QPlainTextEdit::cut); }

void KolorEdit::Copy() { OnEditor(&QLineEdit::copy, &QPlainTextEdit::copy); }

void KolorEdit::Undo() { OnEditor(&QLineEdit::undo, &QPlainTextEdit::undo); }

void KolorEdit::Clear()
{
    // Without a selection, del would remove the character after the caret.
    if (!HasSelection())
        return;
    if (line_) {
        line_->del();
    } else if (box_) {
        QTextCursor cursor = box_->textCursor();
        cursor.removeSelectedText();
        box_->setTextCursor(cursor);
    }
}

bool KolorEdit::CanUndo() const
{
    if (line_)
        return line_->isUndoAvailable();
    return box_ && box_->document()->isUndoAvailable();
}

void KolorEdit::SendKey(int virtualKey)
{
    const int key = QtKeyOf(virtualKey);
    if (!key)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // The casts hold because MakeEditor, the only place that sets these pointers to an editor,
    // creates nothing but Line and Box.
    if (line_)
        static_cast<Line*>(line_)->Press(&press);
    else if (box_)
        static_cast<Box*>(box_)->Press(&press);
}

bool KolorEdit::HasKeyboardFocus() const
{
    const QWidget* editor = Editor();
    return editor && editor->hasFocus();
}

void KolorEdit::DropFocus()
{
    if (!HasKeyboardFocus())
        return;
    // Moving the focus runs the editor's focusOutEvent at once, and blocking keeps its FocusLost
    // from the owner. The earlier state is put back, not simply cleared, because Release has
    // already blocked the signals for good.
    const bool wasBlocked = blockSignals(true);
    if (QWidget* parent = parentWidget())
        parent->setFocus(Qt::OtherFocusReason);
    else
        Editor()->clearFocus();
    blockSignals(wasBlocked);
}

void KolorEdit::Release()
{
    if (released_)
        return;
    // Set before the focus is dropped and the control hidden, so that whatever those steps set off
    // finds it already silent. It also makes a second Release do nothing.
    released_ = true;
    blockSignals(true);
    DropFocus();
    hide();
    deleteLater();
}

void KolorEdit::NotifyFocus(bool gained, Qt::FocusReason reason)
{
    // A pop-up menu (the editor's own, a combo's list) takes the focus only for a moment.
    if (released_ || reason == Qt::PopupFocusReason)
        return;
    if (gained)
        emit FocusGained();
    else
        emit FocusLost();
}

// Reached from the editors' textChanged and from Held, which calls it directly for the edits it
// made with signals blocked.
void KolorEdit::NotifyChanged()
{
    if (!released_)
        emit TextChanged();
}

QString KolorEdit::Typed(const QString& text) const
{
    // For the box this runs on typed keys and inserted text; what SetText puts there keeps its
    // case.
    if (style_.lowerCase)
        return text.toLower();
    if (style_.upperCase)
        return text.toUpper();
    return text;
}
