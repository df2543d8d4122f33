// Loads the table named on the command line like start-up does; ends with status 1 when
// it cannot be opened, else prints the number of elements and ends with status 0.
#include <QCoreApplication>
#include <cstdio>

#include "xray/xraydatabase.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    loadXrayDataBaseOrExit(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QStringLiteral(":XrayDataBase2.txt"));
    std::printf("%d\n", int(XrayDataBase::instance().byNumber().size()));
    return 0;
}
