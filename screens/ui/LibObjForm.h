#pragma once
#include <QString>
#include <vector>

class CV2grafLib;

// What the symbol picker ("Wybierz Objekt ...") shows and gives, without widgets: the tree of the
// library's classes and object types with each item's data, and what a selected item's data means.
class LibObjForm {
public:
    // Item data: the root 0, class i its index, object type t kFirstObjectData + t.
    static constexpr int kRootData = 0;
    static constexpr int kFirstObjectData = 2002;
    // Data at or above this previews an object type.
    static constexpr int kPreviewFrom = 2000;
    // The selected data before anything is selected.
    static constexpr int kNothing = -1;

    struct Node {
        QString text;
        int data = 0;
        std::vector<Node> children;
    };

    // "Obiekty graficzne Vitrel2" holding the library's classes in their order, each holding its
    // object types in type order, as the facade names them.
    static Node BuildTree(CV2grafLib& lib);

    // The type the preview shows for the selected data; -1 (nothing) for the root and the classes.
    static int PreviewType(int data) { return data >= kPreviewFrom ? data - kFirstObjectData : -1; }
    // The chosen object type: below 0 unless an object type is selected.
    static int ObjectType(int data) { return data - kFirstObjectData; }
};
