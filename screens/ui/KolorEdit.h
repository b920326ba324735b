#pragma once
#include "platform/DcTypes.h"
#include <QFont>
#include <QFrame>
#include <QString>

class LogFont;
class QLineEdit;
class QPlainTextEdit;

// The run-time control of an edit field: an edit line, or an edit box of several lines, in a
// frame, with its own text and background colours.
//
// What the control tells its owner comes as three signals: it gained or lost the keyboard focus
// (not for the focus a pop-up menu takes for a moment), and its text changed (by the operator or
// by SetText; ChangingByProgram tells which while the signal runs). Tab, Shift+Tab and Enter are
// not the control's: they go on to the view, which moves the focus between the fields itself.
// Ctrl+Z and Ctrl+Y both undo.
//
// The control is never deleted by its owner: Release takes it off quietly (no more signals, the
// keyboard focus given to the parent first) and deletes it later, so that an owner may let go of
// it from inside one of its own signals.
class KolorEdit : public QFrame {
    Q_OBJECT
public:
    // How the control is made (the edit field's style flags).
    struct Style {
        bool multiLine = false;
        bool verticalBar = false;     // multi-line only
        bool horizontalBar = false;   // multi-line only
        bool autoHScroll = true;      // off: a line takes no more than its width shows
        bool autoVScroll = false;     // off (and no vertical bar): no more lines than the height shows
        bool password = false;        // single line
        bool upperCase = false;
        bool lowerCase = false;       // before upper case when both are set
        int alignment = 0;            // 0 left, 1 centre, 2 right
        int frame = 0;                // 0 none, 1 plain border, 2 sunken, 3 raised
        int maxLength = 0;            // above 0: the most characters
    };

    explicit KolorEdit(QWidget* parent = nullptr);
    ~KolorEdit() override;

    // Makes the editor anew for the style (the text is kept).
    void SetStyle(const Style& style);
    const Style& GetStyle() const { return style_; }

    // Only stored: they take effect with CreateBrush.
    void SetColors(COLORREF background, COLORREF text);
    // The stored colours become the control's background and text.
    void CreateBrush();
    COLORREF GetBackground() const { return background_; }
    COLORREF GetTextColor() const { return text_; }

    // The control's font for a font record, of the size drawing gives it; false (the system font
    // kept) for a record with neither a face nor a height.
    static bool FontOf(const LogFont& record, QFont& font);

    QString Text() const;
    // The program's change of the text: the caret goes to the start, the selection is dropped.
    void SetText(const QString& text);
    // While a text-changed signal runs: whether SetText made the change.
    bool ChangingByProgram() const { return programChange_ > 0; }
    // The caret as a character index, and moving it there.
    int CaretPosition() const;
    void SetCaretPosition(int position);
    void SelectAll();
    bool HasSelection() const;

    // The Edit commands: Clear deletes the selected text only.
    void Paste();
    void Cut();
    void Copy();
    void Undo();
    void Clear();
    bool CanUndo() const;
    // A key-down with the virtual-key code (37 to 40 the arrows, 46 Delete), straight to the
    // editor: it goes no further when the editor has no use for it.
    void SendKey(int virtualKey);

    // The keyboard focus is in the control.
    bool HasKeyboardFocus() const;
    // The focus goes to the parent without a signal (the field is hidden or disabled under it).
    void DropFocus();
    // Takes the control off for good: no more signals, the focus to the parent, hidden, deleted
    // later.
    void Release();

    // The editor inside (one of the two is null).
    QLineEdit* LineEditor() const { return line_; }
    QPlainTextEdit* TextEditor() const { return box_; }
    QWidget* Editor() const;

signals:
    void FocusGained();
    void FocusLost();
    void TextChanged();

private:
    class Line;
    class Box;
    friend class Line;
    friend class Box;

    Style style_;
    COLORREF text_ = 0;
    COLORREF background_ = 0xFFFFFF;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* box_ = nullptr;
    int programChange_ = 0;
    bool released_ = false;

    void MakeEditor(const QString& text);
    void ApplyFrame();
    void NotifyFocus(bool gained, Qt::FocusReason reason);
    void NotifyChanged();
    template <class LineOp, class BoxOp>
    void OnEditor(LineOp lineOp, BoxOp boxOp);
    // The character rules of the style (letter case) on typed or pasted text.
    QString Typed(const QString& text) const;
};
