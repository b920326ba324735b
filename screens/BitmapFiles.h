#pragma once
#include <QImage>
#include <QString>

// The picture files of bitmap elements: the folder "BMP" of the open project, the bare names the
// elements store, and the decoded pictures.
//
// Names: an element stores a file name only. Whatever a screen file, an animation text or a file
// dialog gives is reduced to the bare name (the part after the last '/' or '\', never "." or
// ".."), so no name reaches outside the folder; ".bmp" is added to a name without a '.'. Names are
// looked up without regard to case, as the folder itself is.
//
// Pictures: decoded once and kept while the file stays as it was (the same modification time and
// size, looked at on every request), so a screen repaints without decoding and a picture changed
// by the editor is seen on the next paint. A file that cannot be decoded is remembered too, until
// it changes.
class BitmapFiles {
public:
    // The open project (the path of its project file; empty: none). The screens section gives it
    // whenever it takes a project path. The kept pictures are dropped. A global that stays: one
    // picture store serves every element of the one open project, which elements cannot reach.
    static void SetProjectPath(const QString& projectPath);
    static const QString& ProjectPath();
    // The folder "BMP" of the project, as it is on disk when it exists in another letter case;
    // empty without a project.
    static QString Folder();

    // The name an element keeps for a given one: the bare name with ".bmp" added when it has no
    // '.'; empty when nothing usable is left.
    static QString PictureName(const QString& given);
    // The file of a picture name in the folder (found without regard to case); empty without a
    // project or a name.
    static QString PathOf(const QString& name);
    // The picture's file exists and can be read.
    static bool Exists(const QString& name);
    // Makes an empty file of that name (and the folder) unless a file of that name is there; an
    // existing file is never truncated. True when the file exists afterwards.
    static bool CreateEmpty(const QString& name);

    // The decoded picture, or a null image for a missing or unreadable file.
    static QImage Picture(const QString& name);
    // Decodings done so far (tests and benchmarks see the cache work).
    static int DecodeCount();
    // Drops every kept picture.
    static void ClearCache();
};
