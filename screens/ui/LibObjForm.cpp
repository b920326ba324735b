/*
 * Builds a two-level tree of classes and their object types, first selecting each class or type in
 * the library, because its getters take no index.
 */
#include "screens/ui/LibObjForm.h"
#include "symbols/CV2grafLib.h"

LibObjForm::Node LibObjForm::BuildTree(CV2grafLib& lib)
{
    Node root{QStringLiteral("Obiekty graficzne Vitrel2"), kRootData, {}};
    const int classCount = lib.GetClassCnt();
    for (int i = 0; i < classCount; ++i) {
        lib.SetClassType(i);
        root.children.push_back(Node{lib.GetClassNameA(), i, {}});
    }
    for (int type = 0; type < lib.GetObjectCnt(); ++type) {
        lib.SetObjectType(type);
        const int classType = lib.GetObjectClass();
        // Types with a class index outside the tree are left out.
        if (classType >= 0 && classType < classCount)
            root.children[size_t(classType)].children.push_back(Node{lib.GetObjectName(), kFirstObjectData + type, {}});
    }
    return root;
}
