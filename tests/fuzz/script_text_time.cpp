// The text and time functions of scripts fed hostile texts and numbers. The input picks one
// function, the values of p0..p2 and the two text points, then each input reference: a constant
// (value, decimals), a literal (code page 1250 bytes), a point or a text point. The statement runs
// over the small project; what it stores must hold to the functions' rules, and the date reader,
// the time maker and the words are checked alone on the same texts and numbers.
#include "FuzzSupport.h"
#include "ScriptFuzzProject.h"
#include "common/ScriptedPrompt.h"
#include "automation/ScriptCall.h"
#include "automation/ScriptText.h"
#include "automation/ScriptTime.h"
#include "automation/TagProgFun.h"
#include "platform/Cp1250.h"

namespace {

constexpr int kCodes[] = {24, 42, 43, 53, 57, 58, 61, 65, 70, 71, 72};
// Codes whose Y is a text (into t0); the others store numbers into p0..p2.
bool TextOut(int code) { return code == 24 || code == 65 || code == 71 || code == 72; }

TagFunArg* TakeArg(ByteReader& in)
{
    auto* a = new TagFunArg;
    switch (in.Byte() % 4) {
    case 0: {
        const int32_t value = in.Take<int32_t>();
        a->Set(in.Byte() % 5, value, ARG_STALA, QString());
        break;
    }
    case 1:
        a->Set(0, 0, ARG_TEKST, Cp1250::Decode(in.Bytes(80)));
        break;
    case 2:
        a->Set(0, in.Byte() % 3, ARG_PUNKT, QString());
        break;
    default:
        a->Set(0, ADR_TEKST + in.Byte() % 2, ARG_PUNKT, QString());
        break;
    }
    return a;
}

bool OnlyWords(const QString& words)
{
    for (QChar ch : words)
        if (!ch.isLetter() && ch != u' ')
            return false;
    return !words.isEmpty();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    Fuzz::Prompt().Clear();
    ByteReader in(data, size);
    ScriptFuzzProject project;
    const int code = kCodes[in.Pick(int(std::size(kCodes)))];
    for (int i = 0; i < 3; ++i)
        project.Set(i, in.Take<int32_t>());
    ScriptHost& host = project.Scripts().Host();
    for (int i = 0; i < 2; ++i)
        project.Values().SetValueText(ADR_TEKST + i, Cp1250::Decode(in.Bytes(64)));

    TagProgFun shape;
    shape.SetCode(code);
    TagProgFun statement;
    statement.SetCode(code);
    statement.Inputs()->Clear();
    statement.Outputs()->Clear();
    const int inputs = code == 24 ? 1 + in.Byte() % 4 : shape.InputCount();
    for (int i = 0; i < inputs; ++i)
        statement.AddInput(TakeArg(in));
    for (int i = 0; i < shape.OutputCount(); ++i) {
        auto* y = new TagFunArg;
        y->Set(0, TextOut(code) ? ADR_TEKST : i % 3, ARG_PUNKT, QString());
        statement.AddOutput(y);
    }

    QString first;
    statement.Input(0)->GetText(&project, first);
    const int32_t firstValue = statement.Input(0)->GetValue(&project);
    QString why;
    const int answer = statement.Execute(host, &why);
    Fuzz::Check(answer == ScriptCall::kGoOn || answer == ScriptCall::kFailed, "an answer outside go on and failed");
    Fuzz::Check(answer == ScriptCall::kGoOn || code == 24 || code == 42 || code == 53,
                "a function that cannot fail failed");
    Fuzz::Check(answer == ScriptCall::kGoOn || !why.isEmpty(), "a failure without its reason");

    const QString t0 = project.Text(0);
    const int32_t p0 = project.db.GetValues()[0];
    switch (code) {
    case 24:
        Fuzz::Check(answer == ScriptCall::kFailed || t0.size() <= ScriptText::kMaxText, "a joined text past the limit");
        break;
    case 57:
        Fuzz::Check(p0 == int32_t(Cp1250::Encode(first).size()), "a length other than the text's bytes");
        break;
    case 65: {
        Fuzz::Check(OnlyWords(t0), "spelt out with something else than words");
        Fuzz::Check(t0 == ScriptText::SpellAmount(firstValue), "spelt out unlike the words alone");
        break;
    }
    case 71:
    case 72: {
        const int32_t n = statement.Input(1)->GetValue(&project);
        Fuzz::Check(t0.size() <= std::max<int64_t>(n, 0), "a cut text longer than asked");
        Fuzz::Check(code == 71 ? first.startsWith(t0) : first.endsWith(t0), "a cut text that is not the text's end");
        break;
    }
    default:
        break;
    }

    // The date reader alone: a date it accepts exists.
    ScriptTime::Fields when;
    if (ScriptTime::Parse(first, when)) {
        Fuzz::Check(when.month >= 1 && when.month <= 12 && when.day >= 1 && when.day <= 31 && when.hour >= 0
                        && when.hour <= 23 && when.minute >= 0 && when.minute <= 59 && when.second >= 0
                        && when.second <= 59 && when.year >= 100 && when.year <= 9999,
                    "a date read outside the calendar");
    }
    // The time maker alone on the numbers taken: what it makes splits again.
    const ScriptTime::Fields asked{project.db.GetValues()[0], project.db.GetValues()[1], project.db.GetValues()[2],
                                  firstValue & 31, (firstValue >> 8) & 63, (firstValue >> 16) & 63};
    int32_t made = 0;
    if (ScriptTime::Make(asked, made) == ScriptTime::Made::Ok && made >= 0) {
        ScriptTime::Fields back;
        Fuzz::Check(ScriptTime::Split(made, back), "a made time that does not split");
        Fuzz::Check(back.year >= 1969, "a made time before 1970");
    }
    return 0;
}
