#include "ui/raise_channel.h"

#include <QApplication>
#include <QLocalSocket>
#include <QWidget>

namespace {

constexpr int kConnectTimeoutMs = 2000;

} // namespace

RaiseListener::RaiseListener(QWidget& mainWindow, QObject* parent)
    : QObject(parent), m_mainWindow(mainWindow) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &RaiseListener::OnRaiseRequest);
}

bool RaiseListener::Listen(const QString& path) {
    QLocalServer::removeServer(path);
    return m_server.listen(path);
}

void RaiseListener::OnRaiseRequest() {
    while (QLocalSocket* connection = m_server.nextPendingConnection()) {
        connection->abort();
        connection->deleteLater();
    }
    // A minimised main window would keep its boxes out of sight.
    if (m_mainWindow.isMinimized()) {
        m_mainWindow.showNormal();
    }
    QWidget* top = QApplication::activeModalWidget();
    if (top == nullptr) {
        top = &m_mainWindow;
    }
    top->showNormal();
    top->raise();
    top->activateWindow();
}

bool RequestRaise(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    const bool reached = socket.waitForConnected(kConnectTimeoutMs);
    socket.abort();
    return reached;
}
