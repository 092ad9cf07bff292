#include "platform/sys/single_instance.h"

#include <QDir>
#include <QLockFile>

namespace sys {

SingleInstance::SingleInstance(const QString& name)
    : lock_(std::make_unique<QLockFile>(QDir::temp().filePath(name + QStringLiteral(".lock")))) {
    // Never stale by age: only a lock whose process is gone may be taken over.
    lock_->setStaleLockTime(0);
    acquired_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance() {
    if (acquired_) lock_->unlock();
}

QString SingleInstance::lockPath() const {
    return lock_->fileName();
}

}  // namespace sys
