#pragma once

#include <QProgressBar>

class QLineEdit;
class QTimer;

// The progress bar of the backup and restore windows: while a copy runs a 100 ms timer
// adds 20 up to 100; a finished copy shows 100 at once, a failed one 0.
class BackupProgress : public QProgressBar {
    Q_OBJECT
public:
    explicit BackupProgress(QWidget* parent = nullptr);

    void Start();
    void Finish();
    void Reset();
    // One tick of the animation.
    void Timer1Timer();

    QTimer* Timer1;
};

// The choosers of the backup windows: a backup folder, or a backup file to restore, put
// into the field when the operator picks one.
void ChooseBackupFolder(QLineEdit* field);
// The file chooser starts in the backup folder given, or in the stored one.
void ChooseBackupFile(QLineEdit* field, const QString& backupFolder = {});
