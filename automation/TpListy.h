#pragma once
#include "core/ElementList.h"
#include <QString>
#include <cstdint>

class Archive;
class QWidget;
class TagLista;

// The text-lists section of the project: the named value/text lists, kept in the project file.
class TpListy {
public:
    TpListy();
    virtual ~TpListy();
    TpListy(const TpListy&) = delete;
    TpListy& operator=(const TpListy&) = delete;

    // The lists (TagLista), created empty on first use.
    ElementList* GetLists();
    // The name of the list with that id: empty when the section never had a list container, left
    // as it was when no list has the id.
    void GetListName(int id, QString& text) const;
    // The list with that id, or null.
    TagLista* FindList(int id) const;
    // Deletes every list (the container stays); next id 0.
    void Reset();
    // Appends a copy of the list; 1.
    int AddList(const TagLista& list);

    // The section's record in the project file. Lists already present stay: the document resets
    // the section before it reads a project. A file error is caught and gives 0.
    int Read(Archive& ar);
    int Write(Archive& ar);

    // "Zestawienie list tekstów": the list dialog over the lists, numbering new lists from the next
    // id, which it keeps however the dialog ends. True when the lists changed.
    bool EditLists(QWidget* parent = nullptr);

    int32_t GetNextId() const { return nextId_; }
    void SetNextId(int32_t id) { nextId_ = id; }

private:
    int32_t nextId_ = 0;
    ElementList* lists_ = nullptr;
    QString unused_;
};
