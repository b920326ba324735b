#include "screens/TpObrazy.h"
#include "core/PointFinders.h"
#include "core/StandInCalls.h"
#include "core/TagFind.h"
#include "core/ui/XNazwaProf.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "screens/ElementFactory.h"
#include "screens/ElementWalk.h"
#include "screens/ScreenFile.h"
#include "screens/ScreenPrintPages.h"
#include "screens/TagTmpObr.h"
#include "screens/Tav_ObrElem.h"
#include "screens/ui/XOtwObraz.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kTitleTaken = QStringLiteral("Plansza o tej nazwie już jest");
const QString kFolderError = QStringLiteral("Nie mogę utworzyć katalogu: ");
const QString kWriteError = QStringLiteral("Błąd zapisu planszy");
const QString kReadError = QStringLiteral("błąd odczytu obrazu !!!");
const QString kScreenFilter = QStringLiteral("plansza (*.o2b)");
const QString kScreenSuffix = QStringLiteral("o2b");

constexpr int kHintPrint = 4;

// The picture files that bitmap elements use, copied with the project.
const QStringList kPictureTypes{QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                QStringLiteral("gif"), QStringLiteral("png")};
const QStringList kScreenTypes{QStringLiteral("obr")};

QString FolderOf(const QString& projectPath)
{
    const QString path = Paths::FromStored(projectPath);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// A folder of the project (any letter case of the name).
QString SectionFolder(const QString& projectFolder, const char* name)
{
    if (projectFolder.isEmpty())
        return QString();
    return Paths::Resolve(Paths::Join(projectFolder, QString::fromLatin1(name)));
}

// One level only: a project folder that is not there is not made here.
bool MakeSectionFolder(const QString& folder)
{
    if (!folder.isEmpty() && (QFileInfo(folder).isDir() || QDir().mkdir(folder)))
        return true;
    Prompt::Show(kFolderError + folder);
    return false;
}

bool SameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Every file of the given types in one folder copied into another through a temporary file,
// replacing what is there. A file is never copied onto itself, and a failed copy leaves the file
// it would have replaced.
void CopyFiles(const QString& from, const QString& to, const QStringList& types, const QString& failure)
{
    if (from.isEmpty() || !QFileInfo(from).isDir())
        return;
    const QStringList all = QDir(from).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : all) {
        if (!types.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive))
            continue;
        const QString source = Paths::Join(from, name);
        const QString target = Paths::Resolve(Paths::Join(to, name));
        if (QFileInfo::exists(target) && SameFile(source, target))
            continue;
        QFile in(source);
        const bool copied = in.open(QIODevice::ReadOnly)
            && Paths::WriteAtomically(target, [&in](QIODevice& out) {
                   char buffer[65536];
                   for (;;) {
                       const qint64 n = in.read(buffer, sizeof buffer);
                       if (n == 0)
                           return true;
                       if (n < 0 || out.write(buffer, n) != n)
                           return false;
                   }
               });
        if (!copied)
            Prompt::Show(failure + name);
    }
}

QWidget* DialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

}   // namespace

TpObrazy::TpObrazy() = default;

TpObrazy::~TpObrazy()
{
    // The elements go before the hooks that might be told about them.
    view_ = {};
    elements_.Clear();
}

// ---- paths and index ----

QString TpObrazy::Folder() const { return FolderOf(projectPath_); }

QString TpObrazy::ScreensFolder() const { return SectionFolder(Folder(), "OBRAZY"); }

QString TpObrazy::ScreenPath(int n) const
{
    const QString folder = ScreensFolder();
    if (folder.isEmpty() || n < 0)
        return QString();
    return Paths::Resolve(Paths::Join(folder, QStringLiteral("o%1.obr").arg(n)));
}

TpObrazy::Entry* TpObrazy::EntryOf(int number)
{
    for (Entry& entry : index_)
        if (entry.number == number)
            return &entry;
    return nullptr;
}

const TpObrazy::Entry* TpObrazy::EntryWithTitle(const QString& title) const
{
    for (const Entry& entry : index_)
        if (entry.title == title)
            return &entry;
    return nullptr;
}

QString TpObrazy::GetScreenName(int n) const
{
    for (const Entry& entry : index_)
        if (entry.number == n)
            return entry.title.isNull() ? QStringLiteral("") : entry.title;
    return QString();
}

int TpObrazy::HasTitle(const QString& title) const { return EntryWithTitle(title) ? 1 : 0; }

// ---- project ----

void TpObrazy::LoadScreenList(const QString& projectPath)
{
    StandInCalls::Record("screens.LoadScreenList");
    // The document asked about the last project's changes, the screen's among them; they are not
    // asked about again, nor saved into this project.
    modified_ = 0;
    undo_.Clear();
    ReadIndex(projectPath);
}

void TpObrazy::ReturnTo(const QString& projectPath)
{
    ReadIndex(projectPath);
}

void TpObrazy::ReadIndex(const QString& projectPath)
{
    projectPath_ = projectPath;
    index_.clear();
    screenCount_ = 0;
    const QString folder = Folder();
    if (folder.isEmpty() || !MakeSectionFolder(SectionFolder(folder, "BMP")))
        return;
    for (int n = 0;; ++n) {
        QFile file(ScreenPath(n));
        if (!file.open(QIODevice::ReadOnly))
            break;
        Archive ar(&file, Archive::Load);
        ScreenFile::Head head;
        if (ScreenFile::ReadHead(ar, head) != ScreenFile::Result::Ok)
            break;
        index_.push_back({head.title, head.background, n});
    }
    screenCount_ = int(index_.size());
}

void TpObrazy::Reset()
{
    StandInCalls::Record("screens.Reset");
    index_.clear();
    ClearElements();
    printPages_.clear();
    printPage_ = 0;
    undo_.Clear();
    modified_ = 0;
    screenCount_ = 0;
    fileNumber_ = 0;
    nextId_ = kFirstElementId;
    projectPath_.clear();
}

void TpObrazy::CopyOnSaveAs(const QString& newProjectPath)
{
    StandInCalls::Record("screens.CopyOnSaveAs");
    if (newProjectPath == projectPath_)
        return;
    const QString oldFolder = Folder();
    const QString newFolder = FolderOf(newProjectPath);
    if (newFolder.isEmpty()) {
        Prompt::Show(kFolderError + newProjectPath);
        return;
    }
    // The same folder under another name (or another project file beside this one): nothing to copy.
    const bool sameFolder = !oldFolder.isEmpty() && SameFile(oldFolder, newFolder);
    const QString newBmp = SectionFolder(newFolder, "BMP");
    if (!MakeSectionFolder(newBmp))
        return;
    if (!sameFolder)
        CopyFiles(SectionFolder(oldFolder, "BMP"), newBmp, kPictureTypes, QStringLiteral("Błąd kopiowania bitmapy : "));
    const QString newScreens = SectionFolder(newFolder, "OBRAZY");
    if (!MakeSectionFolder(newScreens))
        return;
    if (!sameFolder)
        CopyFiles(SectionFolder(oldFolder, "OBRAZY"), newScreens, kScreenTypes,
                  QStringLiteral("Błąd kopiowania obrazu : "));
    projectPath_ = newProjectPath;
}

int TpObrazy::SaveWithProject()
{
    StandInCalls::Record("screens.SaveScreen");
    if (!modified_ && !IsNewScreen())
        return 1;
    // A project saved under a name its sections were never given: there is no folder to write to.
    if (Folder().isEmpty())
        return 0;
    return Write();
}

// ---- current screen ----

void TpObrazy::ClearElements()
{
    if (!elements_.IsEmpty() && view_.deselectAll)
        view_.deselectAll();
    elements_.Clear();
}

void TpObrazy::AddElement(Tav_Element* element)
{
    if (!element)
        return;
    auto* screenElement = dynamic_cast<Tav_ObrElem*>(element);
    if (!screenElement) {
        delete element;
        return;
    }
    AddElement(std::unique_ptr<Tav_ObrElem>(screenElement));
}

void TpObrazy::AddElement(std::unique_ptr<Tav_ObrElem> element)
{
    if (!element)
        return;
    if (ElementFactory::CarriesId(element->GetType())) {
        const int id = element->GetId();
        if (id < kFirstElementId || id > kLastElementId)
            element->SetId(NewElementId());
    }
    elements_.AddTail(std::move(element));
}

void TpObrazy::DrawElements(Dc* dc, int hint)
{
    elements_.DrawAll(dc, hint);
}

void TpObrazy::ReplaceElements(ElementList elements)
{
    ClearElements();
    // The whole screen is new: its ids are handed out again.
    nextId_ = kFirstElementId;
    while (Tav_Element* item = elements.RemoveHead()) {
        auto* element = dynamic_cast<Tav_ObrElem*>(item);
        if (!element) {
            delete item;
            continue;
        }
        if (ElementFactory::CarriesId(element->GetType()))
            element->SetId(NewElementId());
        elements_.AddTail(element);
    }
}

void TpObrazy::SetBackground(COLORREF colour)
{
    background_ = colour;
    modified_ = 1;
}

int TpObrazy::Rename(const QString& title)
{
    const Entry* taken = EntryWithTitle(title);
    if (taken && taken->number != fileNumber_) {
        Prompt::Show(kTitleTaken);
        return 0;
    }
    title_ = title;
    if (Entry* entry = EntryOf(fileNumber_)) {
        entry->title = title;
        modified_ = 1;
    }
    return 1;
}

int TpObrazy::RenameDialog()
{
    QString text = title_;
    if (!AskName(QStringLiteral("Nowa nazwa planszy"), text))
        return 0;
    return Rename(text);
}

int32_t TpObrazy::NewElementId()
{
    if (nextId_ > kLastElementId)
        return -1;
    return nextId_++;
}

// ---- screens ----

int TpObrazy::OpenScreen(int n, int printMode)
{
    StandInCalls::Record("screens.OpenScreen");
    if (printMode != 0)
        return AddPrintPage(n);
    if (!QFileInfo(ScreenPath(n)).isFile())
        return 0;
    if (!AskSave())
        return 0;
    return LoadCurrent(n);
}

int TpObrazy::LoadCurrent(int n, bool* missing)
{
    QFile file(ScreenPath(n));
    if (missing)
        *missing = false;
    if (!file.open(QIODevice::ReadOnly)) {
        if (missing)
            *missing = true;
        return 0;
    }
    ClearElements();
    fileNumber_ = n;
    nextId_ = kFirstElementId;
    undo_.Clear();
    // Whatever was asked about the edits has been answered: the screen is its file now.
    modified_ = 0;
    Archive ar(&file, Archive::Load);
    return ReadScreen(ar, 0, nullptr);
}

int TpObrazy::Write()
{
    const bool isNew = IsNewScreen();
    if (isNew && HasTitle(title_)) {
        Prompt::Show(kTitleTaken);
        return 0;
    }
    if (Folder().isEmpty()) {
        Prompt::Show(kWriteError);
        return 0;
    }
    const QString folder = ScreensFolder();
    if (!MakeSectionFolder(folder))
        return 0;
    const int number = isNew ? screenCount_ : fileNumber_;
    const QString path = Paths::Resolve(Paths::Join(folder, QStringLiteral("o%1.obr").arg(number)));
    if (!ScreenFile::WriteFile(path, title_, background_, &elements_)) {
        Prompt::Show(kWriteError);
        return 0;
    }
    const QString title = ScreenFile::LineSafe(title_);
    if (isNew) {
        index_.push_back({title, background_, number});
        screenCount_ = number + 1;
    } else if (Entry* entry = EntryOf(number)) {
        entry->title = title;
        entry->background = background_;
    }
    title_ = title;
    fileNumber_ = number;
    modified_ = 0;
    undo_.Clear();
    return 1;
}

int TpObrazy::SaveScreen()
{
    StandInCalls::Record("screens.SaveScreen");
    return Write();
}

int TpObrazy::SaveScreenAs()
{
    QString text = title_;
    if (!AskName(QStringLiteral("Zapisz Planszę Jako"), text))
        return 0;
    const QString oldTitle = title_;
    const int oldNumber = fileNumber_;
    if (const Entry* taken = EntryWithTitle(text)) {
        if (taken->number != fileNumber_) {
            if (Prompt::Show(QStringLiteral("Plansza o tej nazwie już jest. Zamienić"),
                             Prompt::YesNo | Prompt::IconQuestion) != Prompt::AnswerYes)
                return 0;
            fileNumber_ = taken->number;
        }
    } else {
        // A new title makes a new screen; the file of this one stays as it was last saved.
        fileNumber_ = screenCount_;
    }
    title_ = text;
    StandInCalls::Record("screens.SaveScreen");
    if (Write())
        return 1;
    title_ = oldTitle;
    fileNumber_ = oldNumber;
    return 0;
}

int TpObrazy::AskSave()
{
    if (!modified_)
        return 1;
    const int answer = Prompt::Show(QStringLiteral("Plansza została zmieniona. Zapisać zmiany ?"),
                                    Prompt::YesNoCancel | Prompt::IconQuestion);
    if (answer == Prompt::AnswerYes)
        return SaveScreen();
    if (answer == Prompt::AnswerNo)
        return 1;
    return 0;
}

int TpObrazy::NewScreen()
{
    if (!AskSave())
        return 0;
    QString text = QStringLiteral("plansza%1").arg(screenCount_ + 1);
    if (!AskName(QStringLiteral("Nowa Plansza"), text))
        return 0;
    if (HasTitle(text)) {
        Prompt::Show(kTitleTaken);
        return 0;
    }
    ClearElements();
    title_ = ScreenFile::LineSafe(text);
    modified_ = 0;
    fileNumber_ = screenCount_;
    nextId_ = kFirstElementId;
    undo_.Clear();
    return 1;
}

int TpObrazy::OpenScreenDialog()
{
    if (!AskSave())
        return 0;
    const int chosen = PickScreen(fileNumber_);
    if (chosen < 0 || chosen == fileNumber_)
        return 0;
    bool missing = false;
    LoadCurrent(chosen, &missing);
    return missing ? 0 : 1;
}

int TpObrazy::ExportScreen()
{
    const QString path = SaveFileName({QStringLiteral("Zapisz planszę"), ScreensFolder(),
                                       QStringLiteral("eksport%1.o2b").arg(screenCount_), kScreenSuffix,
                                       kScreenFilter});
    if (path.isEmpty())
        return 0;
    if (!ScreenFile::WriteFile(path, title_, background_, &elements_)) {
        Prompt::Show(kWriteError);
        return 0;
    }
    return 1;
}

int TpObrazy::ImportScreen()
{
    if (!AskSave())
        return 0;
    const QString path = OpenFileName({QStringLiteral("Otwórz planszę"), ScreensFolder(), QStringLiteral("*.o2b"),
                                       kScreenSuffix, kScreenFilter});
    if (path.isEmpty())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    ClearElements();
    modified_ = 1;
    fileNumber_ = screenCount_;
    nextId_ = kFirstElementId;
    undo_.Clear();
    Archive ar(&file, Archive::Load);
    if (!ReadScreen(ar, 0, nullptr))
        return 0;
    QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    title_ = ScreenFile::LineSafe(name + QString::number(screenCount_));
    while (HasTitle(title_)) {
        Prompt::Show(kTitleTaken);
        QString text = title_;
        AskName(QStringLiteral("Zmień tytuł planszy"), text);
        title_ = ScreenFile::LineSafe(text);
    }
    return 1;
}

int TpObrazy::WriteScreen(Archive& ar)
{
    return ScreenFile::Write(ar, title_, background_, &elements_) ? 1 : 0;
}

int TpObrazy::ReadScreen(Archive& ar, int printMode, TagTmpObr* page)
{
    if (printMode != 0 && !page)
        return 0;
    ScreenFile::Head head;
    ScreenFile::Result result = ScreenFile::ReadHead(ar, head);
    if (result == ScreenFile::Result::Ok) {
        ScreenFile::Sink sink;
        if (printMode == 0) {
            title_ = head.title;
            background_ = head.background;
            sink.take = [this](std::unique_ptr<Tav_ObrElem> element) { elements_.AddTail(std::move(element)); };
            sink.nextId = [this] { return nextId_++; };
        } else {
            sink.take = [page](std::unique_ptr<Tav_ObrElem> element) { page->AddElement(std::move(element)); };
            sink.nextId = [this] { return nextPrintId_++; };
        }
        result = ScreenFile::ReadElements(ar, head.version, sink);
    }
    if (result == ScreenFile::Result::Damaged)
        ShowReadError();
    return result == ScreenFile::Result::Ok ? 1 : 0;
}

void TpObrazy::ShowReadError() const
{
    Prompt::Show(kReadError);
}

// ---- undo ----

void TpObrazy::PushUndo()
{
    undo_.PushUndo(ScreenUndo::Snapshot(elements_));
}

int TpObrazy::Undo() { return undo_.Undo(*this) ? 1 : 0; }

int TpObrazy::Redo() { return undo_.Redo(*this) ? 1 : 0; }

// ---- print pages ----

void TpObrazy::ClearPrintPages()
{
    printPages_.clear();
    printPage_ = 0;
    nextPrintId_ = kFirstPrintId;
}

int TpObrazy::AddPrintPage(int n)
{
    QFile file(ScreenPath(n));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    auto page = std::make_unique<TagTmpObr>();
    Archive ar(&file, Archive::Load);
    if (!ReadScreen(ar, 1, page.get()))
        return 0;
    page->UpdateForPrint();
    printPages_.push_back(std::move(page));
    return 1;
}

int TpObrazy::AddScreenToPage(int n, int dx, int dy)
{
    if (!OpenScreen(n, 1))
        return 0;
    TagTmpObr* last = printPages_.back().get();
    if (printPages_.size() == 1) {
        WalkElements(last->Elements(), [dx, dy](Tav_ObrElem& element) {
            element.Offset(dx, dy);
            return false;
        });
        return 1;
    }
    TagTmpObr* before = printPages_[printPages_.size() - 2].get();
    while (std::unique_ptr<Tav_ObrElem> element = last->RemoveHead()) {
        element->Offset(dx, dy);
        before->AddElement(std::move(element));
    }
    printPages_.pop_back();
    return 1;
}

int TpObrazy::SetPageSize(int width, int height)
{
    if (width < 1 || height < 1)
        return 0;
    pageWidth_ = width;
    pageHeight_ = height;
    return 1;
}

TagTmpObr* TpObrazy::GetPrintPage(int page) const
{
    if (page < 1 || page > GetPageCount())
        return nullptr;
    return printPages_[size_t(page - 1)].get();
}

PrintSource& TpObrazy::GetPrintSource()
{
    if (!printSource_)
        printSource_ = std::make_unique<ScreenPrintPages>(*this);
    return *printSource_;
}

void TpObrazy::PrintPages()
{
    if (view_.printPages)
        view_.printPages(false);
}

void TpObrazy::PreviewPages()
{
    if (view_.printPages)
        view_.printPages(true);
}

bool TpObrazy::PrepareDCPage(int page)
{
    if (printPages_.empty()) {
        printPage_ = 0;
        return false;
    }
    printPage_ = page;
    return page >= 1 && page <= GetPageCount();
}

bool TpObrazy::DrawPrintPage(Dc* dc)
{
    TagTmpObr* page = GetPrintPage(printPage_);
    if (!dc || !page || pageWidth_ < 1 || pageHeight_ < 1)
        return false;
    const CSize device = dc->DeviceSize();
    const int perInchX = dc->LogPixelsX();
    const int perInchY = dc->LogPixelsY();
    const int usableX = device.cx - perInchX;
    const int usableY = device.cy - perInchY;
    if (usableX < 1 || usableY < 1)
        return false;
    const double scale = std::min(double(usableX) / pageWidth_, double(usableY) / pageHeight_);
    if (view_.printScale)
        view_.printScale(scale, perInchX / 2, perInchY);
    page->Draw(dc, kHintPrint);
    return true;
}

// ---- reference search ----

int TpObrazy::ReadPage(int n, TagTmpObr& page, int32_t& nextId)
{
    QFile file(ScreenPath(n));
    if (!file.open(QIODevice::ReadOnly))
        return int(ScreenFile::Result::Ended);
    Archive ar(&file, Archive::Load);
    ScreenFile::Head head;
    ScreenFile::Result result = ScreenFile::ReadHead(ar, head);
    if (result != ScreenFile::Result::Ok)
        return int(result);
    ScreenFile::Sink sink;
    sink.take = [&page](std::unique_ptr<Tav_ObrElem> element) { page.AddElement(std::move(element)); };
    sink.nextId = [&nextId] { return nextId++; };
    return int(ScreenFile::ReadElements(ar, head.version, sink));
}

namespace {
void FindIn(ElementList& elements, ElementList& hits, Adres address, int screen)
{
    WalkElements(elements, [&](Tav_ObrElem& element) {
        element.FindPoint(hits, address, screen);
        return false;
    });
}
}   // namespace

void TpObrazy::FindInScreenFile(ElementList& hits, Adres address, int n)
{
    if (n == fileNumber_) {
        FindIn(elements_, hits, address, n);
        return;
    }
    TagTmpObr page;
    int32_t nextId = kFirstPrintId;
    const int result = ReadPage(n, page, nextId);
    // What was read before damage is searched too.
    FindIn(page.Elements(), hits, address, n);
    if (result == int(ScreenFile::Result::Damaged))
        ShowReadError();
}

void TpObrazy::FindInAllScreens(ElementList& hits, Adres address)
{
    bool damaged = false;
    for (int n = 0; n < screenCount_; ++n) {
        if (n == fileNumber_) {
            FindIn(elements_, hits, address, n);
            continue;
        }
        TagTmpObr page;
        int32_t nextId = kFirstPrintId;
        damaged = ReadPage(n, page, nextId) == int(ScreenFile::Result::Damaged) || damaged;
        FindIn(page.Elements(), hits, address, n);
    }
    if (IsNewScreen())
        FindIn(elements_, hits, address, fileNumber_);
    if (damaged)
        ShowReadError();
}

void TpObrazy::RegisterFinder(PointFinders& finders)
{
    finders.Register({TagFind::Screen,
                      [this](Adres address, ElementList& hits) { FindInAllScreens(hits, address); },
                      [this](const TagFind& hit) {
                          if (hit.GetScreen() != fileNumber_)
                              return GetScreenName(hit.GetScreen());
                          return title_.isNull() ? QStringLiteral("") : title_;
                      },
                      [this](const TagFind& hit) { GoToHit(hit); }});
}

void TpObrazy::GoToHit(const TagFind& hit)
{
    if (view_.deselectAll)
        view_.deselectAll();
    if (hit.GetScreen() != fileNumber_) {
        OpenScreen(hit.GetScreen(), 0);
        // Cancelled, or the screen is gone.
        if (fileNumber_ != hit.GetScreen())
            return;
    }
    if (view_.selectHit)
        view_.selectHit(hit);
}

// ---- dialogs ----

bool TpObrazy::AskName(const QString& caption, QString& text)
{
    if (dialogs_.askName)
        return dialogs_.askName(caption, text);
    XNazwaProf prompt(DialogParent());
    prompt.SetCaption(caption);
    prompt.SetText(text);
    if (prompt.exec() != QDialog::Accepted)
        return false;
    text = prompt.GetText();
    return true;
}

int TpObrazy::PickScreen(int preselected)
{
    if (dialogs_.pickScreen)
        return dialogs_.pickScreen(preselected);
    XOtwObraz picker(DialogParent());
    picker.SetScreens(this);
    picker.SetScreen(preselected);
    if (picker.exec() != QDialog::Accepted)
        return -1;
    return picker.GetScreen();
}

namespace {
QString RunFileDialog(const TpObrazy::FileRequest& request, bool save)
{
    QFileDialog dialog(DialogParent(), request.caption, request.folder);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.suffix);
    dialog.setNameFilter(request.filter);
    if (!request.name.contains(QLatin1Char('*')))
        dialog.selectFile(request.name);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}
}   // namespace

QString TpObrazy::SaveFileName(const FileRequest& request)
{
    if (dialogs_.saveFile)
        return dialogs_.saveFile(request);
    return RunFileDialog(request, true);
}

QString TpObrazy::OpenFileName(const FileRequest& request)
{
    if (dialogs_.openFile)
        return dialogs_.openFile(request);
    return RunFileDialog(request, false);
}
