// The floor of the start and the end of the program: a Qt program that shows a window of
// the main window's size with a table and ends when the window is closed.

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(1840, 960);
    auto* layout = new QVBoxLayout(&window);
    QStandardItemModel model(40, 8);
    for (int r = 0; r < model.rowCount(); ++r)
        for (int col = 0; col < model.columnCount(); ++col)
            model.setItem(r, col, new QStandardItem(QStringLiteral("%1 / %2").arg(r).arg(col)));
    auto* table = new QTableView(&window);
    table->setModel(&model);
    layout->addWidget(table);
    window.show();
    return app.exec();
}
