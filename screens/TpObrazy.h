#pragma once
#include "core/ElementList.h"
#include <QString>
#include <cstdint>

class Dc;

// Stand-in for the screens section until the screens subsystem lands: it keeps the project path,
// the number of screen files, the current screen's element list and the element ids, and copies
// the screen and bitmap files when the project is saved under a new name. Reading and writing
// the screen files themselves comes with the screens subsystem; until then the section's calls
// are recorded for tests (StandInCalls).
class TpObrazy {
public:
    static constexpr int32_t kFirstElementId = 2002;
    static constexpr int32_t kLastElementId = 2998;

    TpObrazy();
    virtual ~TpObrazy();
    TpObrazy(const TpObrazy&) = delete;
    TpObrazy& operator=(const TpObrazy&) = delete;

    // Project opened or made: the path is taken and the screen files "OBRAZY\o<N>.obr" counted.
    void LoadScreenList(const QString& projectPath);
    // Makes screen N current; nothing changes when its file is missing.
    void OpenScreen(int n, int printMode);
    // The current screen to its file; the stand-in writes nothing and answers 1.
    int SaveScreen();
    // Project saved under a new name: the bitmaps and screen files are copied beside it.
    void CopyOnSaveAs(const QString& newProjectPath);
    void Reset();

    ElementList* GetElements();
    void AddElement(Tav_Element* element);
    void DrawElements(Dc* dc, int hint);
    int32_t NewElementId();
    int GetScreenCount() const { return screenCount_; }
    // The title of screen N from the screens index. Stand-in: the index comes with the screens
    // subsystem, so every screen has an empty title until then.
    QString GetScreenName(int n) const { (void)n; return QString(); }
    int GetFileNumber() const { return fileNumber_; }
    const QString& GetProjectPath() const { return projectPath_; }
    int IsModified() const { return modified_; }
    void SetModified() { modified_ = 1; }

private:
    QString projectPath_;
    ElementList* elements_ = nullptr;
    int screenCount_ = 0;
    int fileNumber_ = 0;
    int32_t nextId_ = kFirstElementId;
    int modified_ = 0;

    QString Folder() const;
    QString ScreenFile(int n) const;
};
