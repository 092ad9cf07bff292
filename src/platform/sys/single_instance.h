#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace sys {

// One running copy per program: a lock file named after the program's mutex name
// ("qomavqe", "qotirul") in the temporary folder, held for the life of this object.
// A lock left by a program that died is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another running copy holds the lock.
    bool acquired() const { return acquired_; }
    QString lockPath() const;

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

}  // namespace sys
