/*
 * Lets a test fill up the disk under a folder and free it again. The constructor first tries to
 * mount a small tmpfs over the folder; where that fails, it registers an SQLite file layer that
 * refuses growing writes. fill and free then act on whichever is in force, and the destructor
 * takes it away. Connections have to be opened after the object is made, because SQLite picks its
 * file layer at opening and the mount hides the files that were there before.
 */
#include "full_disk.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <sqlite3.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <vector>

namespace {

// ---- the engine's file layer: while the disk is full no file grows, as on a full disk

bool g_diskFull = false;
sqlite3_vfs* g_systemVfs = nullptr;
sqlite3_vfs g_fullDiskVfs;

// The engine allocates one block per file and knows it only as sqlite3_file, so base must stay the
// first member.
struct LayerFile {
    sqlite3_file base;
    sqlite3_file* real;  // the system layer's file, right after this one
};

sqlite3_file* realFile(sqlite3_file* f) {
    return reinterpret_cast<LayerFile*>(f)->real;
}

// Closes the system's file only; the memory of both belongs to the engine.
int layerClose(sqlite3_file* f) {
    sqlite3_file* r = realFile(f);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int layerRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return realFile(f)->pMethods->xRead(realFile(f), p, n, at);
}
// While full, a write that ends within the file still passes. In a file of 8192 bytes, 4096 bytes
// at 4096 are written, but the same at 8192 would end at 12288 and return SQLITE_FULL with nothing
// written.
int layerWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    sqlite3_file* r = realFile(f);
    if (g_diskFull) {
        sqlite3_int64 size = 0;
        const int rc = r->pMethods->xFileSize(r, &size);
        if (rc != SQLITE_OK) return rc;
        // What the system's layer answers when the disk has no room for a file to grow.
        if (at + n > size) return SQLITE_FULL;
    }
    return r->pMethods->xWrite(r, p, n, at);
}
int layerTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realFile(f)->pMethods->xTruncate(realFile(f), size);
}
int layerSync(sqlite3_file* f, int flags) {
    return realFile(f)->pMethods->xSync(realFile(f), flags);
}
int layerFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realFile(f)->pMethods->xFileSize(realFile(f), size);
}
int layerLock(sqlite3_file* f, int level) {
    return realFile(f)->pMethods->xLock(realFile(f), level);
}
int layerUnlock(sqlite3_file* f, int level) {
    return realFile(f)->pMethods->xUnlock(realFile(f), level);
}
int layerCheckReservedLock(sqlite3_file* f, int* out) {
    return realFile(f)->pMethods->xCheckReservedLock(realFile(f), out);
}
int layerFileControl(sqlite3_file* f, int op, void* arg) {
    return realFile(f)->pMethods->xFileControl(realFile(f), op, arg);
}
int layerSectorSize(sqlite3_file* f) {
    return realFile(f)->pMethods->xSectorSize(realFile(f));
}
int layerDeviceCharacteristics(sqlite3_file* f) {
    return realFile(f)->pMethods->xDeviceCharacteristics(realFile(f));
}
// Shared memory, which the engine uses in WAL mode, is passed on whether or not the disk counts as
// full.
int layerShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return realFile(f)->pMethods->xShmMap(realFile(f), page, size, extend, out);
}
int layerShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realFile(f)->pMethods->xShmLock(realFile(f), offset, n, flags);
}
void layerShmBarrier(sqlite3_file* f) {
    realFile(f)->pMethods->xShmBarrier(realFile(f));
}
int layerShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realFile(f)->pMethods->xShmUnmap(realFile(f), deleteFlag);
}
int layerFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return realFile(f)->pMethods->xFetch(realFile(f), at, n, out);
}
int layerUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return realFile(f)->pMethods->xUnfetch(realFile(f), at, p);
}

// The entries must keep the order of SQLite's struct. Version 3 tells the engine that the shared
// memory and fetch methods are there.
const sqlite3_io_methods kLayerMethods = {3,
                                          layerClose,
                                          layerRead,
                                          layerWrite,
                                          layerTruncate,
                                          layerSync,
                                          layerFileSize,
                                          layerLock,
                                          layerUnlock,
                                          layerCheckReservedLock,
                                          layerFileControl,
                                          layerSectorSize,
                                          layerDeviceCharacteristics,
                                          layerShmMap,
                                          layerShmLock,
                                          layerShmBarrier,
                                          layerShmUnmap,
                                          layerFetch,
                                          layerUnfetch};

int layerOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<LayerFile*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // The system layer gets its own vfs, not this one, and writes into the second part of the
    // block.
    const int rc = g_systemVfs->xOpen(g_systemVfs, name, file->real, flags, outFlags);
    // The engine closes a file whose methods are set, also after a failed open.
    f->pMethods = file->real->pMethods ? &kLayerMethods : nullptr;
    return rc;
}

void registerLayer() {
    sqlite3_initialize();
    // Looked up once, before the layer is first registered; a later lookup could find the layer
    // itself and make it call itself without end.
    if (!g_systemVfs) {
        g_systemVfs = sqlite3_vfs_find(nullptr);
        g_fullDiskVfs = *g_systemVfs;
        g_fullDiskVfs.zName = "jxc_full_disk";
        // Room for both files in one block: on a 64-bit system 16 bytes for LayerFile plus
        // whatever the system layer asks for.
        g_fullDiskVfs.szOsFile = int(sizeof(LayerFile)) + g_systemVfs->szOsFile;
        g_fullDiskVfs.xOpen = layerOpen;
        g_fullDiskVfs.pNext = nullptr;
    }
    g_diskFull = false;
    // As the default layer it serves each connection opened without naming another, in whatever
    // folder.
    sqlite3_vfs_register(&g_fullDiskVfs, 1);
}

void unregisterLayer() {
    g_diskFull = false;
    sqlite3_vfs_unregister(&g_fullDiskVfs);
    // Registering the system layer again makes it the default once more.
    sqlite3_vfs_register(g_systemVfs, 1);
}

// ---- a small file system of its own over the folder

bool mountSmallDisk(const QString& folder) {
    // The folder's files, put back on the new disk.
    QHash<QString, QByteArray> files;
    // Read into memory before mounting, since the mount hides the originals. Only files directly
    // in the folder are carried over, not subfolders.
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) return false;
        files.insert(name, f.readAll());
    }
    const QByteArray path = QFile::encodeName(folder);
    // A namespace of the test's own, kept from the system's: the mount is seen by no one else.
    if (unshare(CLONE_NEWNS) != 0) return false;
    // A new namespace can still share mount events with the old one; marking everything private
    // keeps the tmpfs from spreading there.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    // The size cap keeps filling short: 16 MB are 256 blocks of 64 KB.
    if (mount("jxc_test_disk", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m") != 0) return false;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile f(dir.filePath(it.key()));
        if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size()) {
            // The file is still open here, so a plain unmount would report busy. Once detached,
            // the original files show again and the constructor falls back on the file layer.
            umount2(path.constData(), MNT_DETACH);
            return false;
        }
    }
    return true;
}

const char* const kFiller = "filler.bin";

}  // namespace

// The absolute path keeps the later calls on the same folder even if the working directory
// changes.
FullDisk::FullDisk(const QString& folder) : folder_(QDir(folder).absolutePath()) {
    mounted_ = mountSmallDisk(folder_);
    if (!mounted_) registerLayer();
}

// Unmounting brings back the folder as it was before; what was written on the small disk is gone.
FullDisk::~FullDisk() {
    if (mounted_)
        umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    else
        unregisterLayer();
}

QString FullDisk::how() const {
    return mounted_ ? QStringLiteral("a file system of its own") : QStringLiteral("the engine's file layer");
}

void FullDisk::fill() {
    if (!mounted_) {
        g_diskFull = true;
        return;
    }
    const QByteArray path = QFile::encodeName(QDir(folder_).filePath(QLatin1String(kFiller)));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return;
    // A short or failed write ends a size, and the next is half as large: 65536, 32768 and so on
    // down to 1. Appending puts each block after the last, also when fill is called again.
    std::vector<char> block(1 << 16, 'x');
    // Large blocks first, then ever smaller ones, until not one byte more goes.
    for (size_t n = block.size(); n > 0; n /= 2)
        while (::write(fd, block.data(), n) == ssize_t(n)) {
        }
    ::close(fd);
}

void FullDisk::free() {
    if (!mounted_) {
        g_diskFull = false;
        return;
    }
    // Removing the filler gives its space back; the folder's other files stay.
    QFile::remove(QDir(folder_).filePath(QLatin1String(kFiller)));
}
