#include "common/app_errors.h"
#include "common/data_module.h"
#include "common/schema.h"
#include "common/ui/application.h"
#include "masterdata/register_windows.h"
#include "platform/db/database.h"

#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    Application app(argc, argv);
    InstallSchema();
    TF_DataModule dataModule;
    try {
        dataModule.DataModuleCreate();
    } catch (const db::DbError& e) {
        ApplicationEvents1Exception(e.message());
        return 1;
    }
    RegisterMasterdataWindows();
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("食品进销存"));
    w.setCentralWidget(new QLabel(QStringLiteral("食品进销存"), &w));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
