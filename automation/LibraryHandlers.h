#pragma once

struct ScriptCall;

// The handlers of the time, archive, focus, communication, printing and text functions; the
// function table points at them. Most of them hand on to the program through the host's roles.
// Each answers a ScriptCall::Answer.
namespace LibraryHandlers {

// "Czas"
int MakeTime(ScriptCall& call);
int SplitTime(ScriptCall& call);
int TimeFromText(ScriptCall& call);
// "Archiwum"
int ArchiveDay(ScriptCall& call);
int ArchiveValue(ScriptCall& call);
// "Fokus"
int GetFocus(ScriptCall& call);
int SetFocus(ScriptCall& call);
int CanFocus(ScriptCall& call);
// "Komunikacja"
int LinkName(ScriptCall& call);
int ArchiveDownload(ScriptCall& call);
int HangUp(ScriptCall& call);
int DialDevice(ScriptCall& call);
int SuspendChannel(ScriptCall& call);
int ResumeChannel(ScriptCall& call);
int IsChannelActive(ScriptCall& call);
int FailedPolls(ScriptCall& call);
int GoodPolls(ScriptCall& call);
int ResetPollCounters(ScriptCall& call);
int LastPollTime(ScriptCall& call);
// "Drukowanie"
int ClearPrintPages(ScriptCall& call);
int AddPrintPage(ScriptCall& call);
int AddScreenToPage(ScriptCall& call);
int SetPageSize(ScriptCall& call);
int PrintPages(ScriptCall& call);
int PreviewPages(ScriptCall& call);
// "Teksty"
int JoinTexts(ScriptCall& call);
int TextLength(ScriptCall& call);
int CompareTexts(ScriptCall& call);
int FindText(ScriptCall& call);
int TextHead(ScriptCall& call);
int TextTail(ScriptCall& call);
int TextToNumber(ScriptCall& call);
int SpellOut(ScriptCall& call);

}   // namespace LibraryHandlers
