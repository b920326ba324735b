/*
 * Turns the picture names of elements into files of the project's picture folder and keeps the
 * decoded images. A request goes from PictureName, which strips the name, through PathOf, which
 * adds the folder, to Picture, which compares the file's time and size with the kept entry and
 * decodes only on a difference. All calls share one static store, and its entries are keyed by
 * full path. SetProjectPath has to come first: without a project every path is empty and every
 * picture null.
 */
#include "screens/BitmapFiles.h"
#include "platform/Paths.h"
#include "screens/AnimList.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace {

// Decoded pictures kept, at most this many bytes of pixels (the least recently drawn go first).
constexpr qint64 kCacheBytes = 128 * 1024 * 1024;

struct Kept {
    QImage image;          // null: the file could not be decoded
    qint64 modified = 0;   // ms since the epoch
    // No real file has this size, so an unfilled entry cannot match one.
    qint64 size = -1;
    quint64 lastUse = 0;
};

// Invariant: bytes equals the sum of BytesOf over pictures, so every insertion and removal must
// adjust both.
struct Store {
    QString projectPath;
    QHash<QString, Kept> pictures;
    qint64 bytes = 0;
    // A running counter in place of a clock: the entry with the smallest lastUse was drawn longest
    // ago.
    quint64 uses = 0;
    int decodes = 0;
};

Store& TheStore()
{
    static Store store;
    return store;
}

qint64 BytesOf(const QImage& image)
{
    return image.isNull() ? 0 : image.sizeInBytes();
}

void Forget(Store& store, const QString& path)
{
    const auto it = store.pictures.find(path);
    if (it == store.pictures.end())
        return;
    store.bytes -= BytesOf(it->image);
    store.pictures.erase(it);
}

void MakeRoom(Store& store, qint64 wanted)
{
    // At 4 bytes a pixel a 1920 x 1080 picture takes 8294400 bytes, so 16 fit into the 134217728
    // allowed and a 17th pushes out the oldest. The test for an empty store ends the loop even
    // when the wanted size alone is too large.
    while (store.bytes + wanted > kCacheBytes && !store.pictures.isEmpty()) {
        auto oldest = store.pictures.begin();
        for (auto it = store.pictures.begin(); it != store.pictures.end(); ++it) {
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        }
        store.bytes -= BytesOf(oldest->image);
        store.pictures.erase(oldest);
    }
}

QImage Decode(const QString& path)
{
    // By content: a picture saved under another extension still shows.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // Once here rather than on every drawing.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

}   // namespace

void BitmapFiles::SetProjectPath(const QString& projectPath)
{
    Store& store = TheStore();
    store.projectPath = projectPath;
    ClearCache();
}

const QString& BitmapFiles::ProjectPath()
{
    return TheStore().projectPath;
}

QString BitmapFiles::Folder()
{
    const QString& project = TheStore().projectPath;
    if (project.isEmpty())
        return QString();
    // The folder lies beside the project file: a project at /work/a.prj gives /work/BMP.
    const QString projectFolder = QFileInfo(Paths::FromStored(project)).absolutePath();
    return Paths::Resolve(Paths::Join(projectFolder, QStringLiteral("BMP")));
}

QString BitmapFiles::PictureName(const QString& given)
{
    QString name = given;
    // A line break would end the name's line in the screen file.
    name.remove(QLatin1Char('\r'));
    // Line breaks go before the name is checked: two dots with a line feed between them become
    // ".." here, which AnimPictureName then rejects.
    name.remove(QLatin1Char('\n'));
    return AnimPictureName(name);
}

QString BitmapFiles::PathOf(const QString& name)
{
    const QString bare = PictureName(name);
    const QString folder = Folder();
    if (bare.isEmpty() || folder.isEmpty())
        return QString();
    return Paths::Resolve(Paths::Join(folder, bare));
}

bool BitmapFiles::Exists(const QString& name)
{
    const QString path = PathOf(name);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

bool BitmapFiles::CreateEmpty(const QString& name)
{
    const QString path = PathOf(name);
    if (path.isEmpty())
        return false;
    // A folder that already has this name counts as failure, since no picture file can stand
    // there.
    if (QFileInfo::exists(path))
        return QFileInfo(path).isFile();
    if (!Paths::MakeFolder(QFileInfo(path).absolutePath()))
        return false;
    // NewOnly: a file that appeared meanwhile is left as it is.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    // Opening also fails when another process made the file first, and that still counts as
    // success.
    return QFileInfo(path).isFile();
}

QImage BitmapFiles::Picture(const QString& name)
{
    Store& store = TheStore();
    const QString path = PathOf(name);
    if (path.isEmpty())
        return QImage();
    const QFileInfo info(path);
    if (!info.isFile()) {
        Forget(store, path);
        return QImage();
    }
    // Time and size are read before decoding. If the file changes in between, the entry carries
    // the old values and the next request decodes again.
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    const qint64 size = info.size();
    const auto it = store.pictures.find(path);
    if (it != store.pictures.end() && it->modified == modified && it->size == size) {
        it->lastUse = ++store.uses;
        return it->image;
    }
    // The outdated entry must leave through Forget, because insert would replace it while its
    // bytes stayed counted.
    Forget(store, path);
    Kept kept;
    kept.image = Decode(path);
    ++store.decodes;
    kept.modified = modified;
    kept.size = size;
    kept.lastUse = ++store.uses;
    const qint64 bytes = BytesOf(kept.image);
    // A picture larger than the whole store is drawn but not kept.
    if (bytes <= kCacheBytes) {
        // Room is made before the new bytes are counted, so the total stays within the limit. An
        // undecodable file takes 0 bytes and is stored as a null image, which spares decoding it
        // again on every paint.
        MakeRoom(store, bytes);
        store.bytes += bytes;
        store.pictures.insert(path, kept);
    }
    return kept.image;
}

int BitmapFiles::DecodeCount()
{
    return TheStore().decodes;
}

void BitmapFiles::ClearCache()
{
    Store& store = TheStore();
    // The use and decode counters run on, so DecodeCount covers the whole run and not just the
    // time since the last clearing.
    store.pictures.clear();
    store.bytes = 0;
}
