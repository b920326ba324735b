#pragma once

class BazaDocument;
class TpNet;

// What the network and connection dialogs reach of the open project: the network section they
// edit, the points database (the status point's picker and name, the modified flag), the mode, the
// Save command and the project clock's date. The program's document is handed out as this.
class NetDocument {
public:
    virtual ~NetDocument() = default;
    virtual TpNet& Net() = 0;
    virtual BazaDocument& Baza() = 0;
    virtual int IsRunTime() const = 0;
    // The Save command on the project: 1 when written.
    virtual int SaveProject() = 0;
    virtual void GetYMD(int& year, int& month, int& day) const = 0;

    // A change made in a dialog: saved at once in run time, marked modified in the editor.
    void KeepChange();
};
