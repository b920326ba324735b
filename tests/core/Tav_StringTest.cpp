/*
 * Exercises a list entry that pairs a text with a number: defaults, copying, the description line,
 * the stored bytes and the modal dialog that edits it. The edit test arranges an answer with
 * AnswerDialog before it calls Edit, because Edit does not return until the dialog is closed. The
 * last test drives the dialog directly, without showing it, and counts the messages that
 * ScriptedPrompt collects.
 */
#include "core/ElementList.h"
#include "core/Tav_String.h"
#include "core/ui/XListaElem.h"
#include "ScriptedPrompt.h"
#include "platform/Archive.h"
#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Tav_String, DefaultsCopyAndDescription)
{
    Tav_String s;
    EXPECT_EQ(s.GetId(), -1);
    EXPECT_EQ(s.GetValue(), 0);
    EXPECT_TRUE(s.GetText().isEmpty());
    Tav_String open(1, QStringLiteral("Otwarty"));
    open.SetId(4);
    QString text;
    open.GetDescription(text);
    EXPECT_EQ(text, QStringLiteral("Otwarty = 1"));
    // The text is shown as written, placeholders and all.
    struct Case {
        const char* text;
        int32_t value;
        const char* line;
    };
    // Chained QString::arg calls would break these texts: putting "Klapa %1" into "%1 = %2" and
    // then 2 gives "Klapa 2 = %2".
    for (const Case& c : {Case{"Klapa %1", 2, "Klapa %1 = 2"}, Case{"%2%1", -5, "%2%1 = -5"},
                          Case{"", 0, " = 0"}, Case{"100%", 100, "100% = 100"}}) {
        Tav_String entry(c.value, QString::fromLatin1(c.text));
        entry.GetDescription(text);
        EXPECT_EQ(text, QString::fromLatin1(c.line)) << c.text;
    }
    s.CopyFrom(open);
    EXPECT_EQ(s.GetId(), 4);
    EXPECT_EQ(s.GetValue(), 1);
    EXPECT_EQ(s.GetText(), QStringLiteral("Otwarty"));
    // The caller owns the new object. Its id is -1 and not 4, so it is a fresh entry and not a
    // copy.
    std::unique_ptr<Tav_Element> fresh(open.NewInstance());
    EXPECT_EQ(fresh->GetId(), -1);
    // Copying from an item of another class changes nothing.
    Tav_Element other;
    s.CopyFrom(other);
    EXPECT_EQ(s.GetText(), QStringLiteral("Otwarty"));
}

TEST(Tav_String, EntryRecordRoundTrip)
{
    QByteArray bytes;
    {
        // The inner scope destroys the archive and the buffer before the bytes are compared.
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        Archive ar(&buf, Archive::Store);
        Tav_String s(-7, QStringLiteral("Zamknięty"));
        s.SetId(3);
        EXPECT_EQ(s.Save(ar), 1);
    }
    // The text is stored with one byte per letter (ę is 0xEA) and ended by a newline, then come
    // three little-endian words: -7, the id 3 and the reserved zero. The lengths are explicit
    // because the zeros would end a C string.
    const QByteArray expected = QByteArray("Zamkni\xeaty\n", 10) + QByteArray("\xf9\xff\xff\xff\x03\0\0\0\0\0\0\0", 12);
    EXPECT_EQ(bytes, expected);
    QByteArray withReserved = bytes;
    withReserved[withReserved.size() - 1] = 5;   // the reserved word is skipped
    QBuffer buf(&withReserved);
    buf.open(QIODevice::ReadOnly);
    Archive ar(&buf, Archive::Load);
    Tav_String r;
    EXPECT_EQ(r.Load(ar), 1);
    EXPECT_EQ(r.GetText(), QStringLiteral("Zamknięty"));
    EXPECT_EQ(r.GetValue(), -7);
    EXPECT_EQ(r.GetId(), 3);
    EXPECT_TRUE(ar.AtEnd());

    // The missing byte belongs to the reserved word, so text, value and id are still complete when
    // the read fails. The old text must survive even then.
    QByteArray cut = bytes.left(bytes.size() - 1);
    QBuffer cutBuf(&cut);
    cutBuf.open(QIODevice::ReadOnly);
    Archive cutAr(&cutBuf, Archive::Load);
    Tav_String damaged(1, QStringLiteral("keep"));
    EXPECT_THROW(damaged.Load(cutAr), FileError);
    EXPECT_EQ(damaged.GetText(), QStringLiteral("keep"));
}

namespace {

// Answers the entry dialog when it shows: fills the fields and presses OK, or cancels.
void AnswerDialog(const QString& text, const QString& value, bool ok)
{
    // The timer fires once the dialog's event loop runs. The captures are copies because
    // AnswerDialog has returned by then.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<XListaElem*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->TextEdit()->setText(text);
        dialog->ValueEdit()->setText(value);
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    });
}

}   // namespace

TEST(Tav_String, EditReplacesBothOnOkOnly)
{
    Tav_String s(1, QStringLiteral("Otwarty"));
    AnswerDialog(QStringLiteral("Zamknięty"), QStringLiteral("0"), false);
    EXPECT_EQ(s.Edit(), 0);
    EXPECT_EQ(s.GetText(), QStringLiteral("Otwarty"));
    EXPECT_EQ(s.GetValue(), 1);
    // Blanks around the number are accepted.
    AnswerDialog(QStringLiteral("Zamknięty"), QStringLiteral(" -3 "), true);
    EXPECT_EQ(s.Edit(), 1);
    EXPECT_EQ(s.GetText(), QStringLiteral("Zamknięty"));
    EXPECT_EQ(s.GetValue(), -3);
}

TEST(Tav_String, EntryDialogLimitsTextAndWantsAWholeNumber)
{
    XListaElem dialog;
    dialog.SetElement(QString(40, u'a'), 5);
    EXPECT_EQ(dialog.TextEdit()->text().size(), XListaElem::kMaxText);
    ScriptedPrompt prompt;
    dialog.ValueEdit()->setText(QStringLiteral("1.5"));
    dialog.accept();
    // A refused accept leaves the dialog open, with QDialog's initial result.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(prompt.Texts().size(), 1);
    // A whole number, but above the int32_t maximum of 2147483647.
    dialog.ValueEdit()->setText(QStringLiteral("99999999999"));
    dialog.accept();
    EXPECT_EQ(prompt.Texts().size(), 2);
    dialog.ValueEdit()->setText(QStringLiteral("-2147483648"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QString text;
    int32_t value = 0;
    dialog.GetElement(text, value);
    EXPECT_EQ(value, INT32_MIN);
}
