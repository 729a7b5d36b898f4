#include "ui/raise_channel.h"

#include <QApplication>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kConnectTimeoutMs = 2000;
// A later start writes a few short lines and closes at once; one that
// holds the connection open still gets the window raised.
constexpr int kReadTimeoutMs = 2000;
constexpr qint64 kMaxMessageBytes = 4096;

// Reads what a later start sends until it closes the connection, then hands
// it over once and drops the connection.
class LaunchMessageReader : public QObject {
public:
    LaunchMessageReader(QLocalSocket& socket, std::function<void(const QByteArray&)> done)
        : QObject(&socket), m_socket(socket), m_done(std::move(done)) {
        connect(&m_socket, &QLocalSocket::readyRead, this, &LaunchMessageReader::Read);
        connect(&m_socket, &QLocalSocket::disconnected, this, &LaunchMessageReader::Finish);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &LaunchMessageReader::Finish);
        m_timer.start(kReadTimeoutMs);
        Read();
        if (m_socket.state() == QLocalSocket::UnconnectedState) {
            Finish();
        }
    }

private:
    void Read() {
        m_message += m_socket.read(kMaxMessageBytes - m_message.size());
        if (m_message.size() >= kMaxMessageBytes) {
            Finish();
        }
    }

    void Finish() {
        if (m_finished) {
            return;
        }
        m_finished = true;
        m_message += m_socket.read(kMaxMessageBytes - m_message.size());
        m_timer.stop();
        m_socket.abort();
        m_socket.deleteLater();
        m_done(m_message);
    }

    QLocalSocket& m_socket;
    std::function<void(const QByteArray&)> m_done;
    QTimer m_timer;
    QByteArray m_message;
    bool m_finished = false;
};

} // namespace

RaiseListener::RaiseListener(QWidget& mainWindow, LaunchActivator activate, QObject* parent)
    : QObject(parent), m_mainWindow(mainWindow), m_activate(std::move(activate)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &RaiseListener::OnConnection);
}

RaiseListener::~RaiseListener() {
    // The connections go with the server, before this object's other
    // members; they must not report a request on their way out.
    for (QLocalSocket* connection : m_server.findChildren<QLocalSocket*>()) {
        connection->disconnect();
    }
}

bool RaiseListener::Listen(const QString& path) {
    QLocalServer::removeServer(path);
    return m_server.listen(path);
}

void RaiseListener::OnConnection() {
    while (QLocalSocket* connection = m_server.nextPendingConnection()) {
        new LaunchMessageReader(*connection, [this](const QByteArray& message) {
            OnRaiseRequest(LaunchToken::FromMessage(message));
        });
    }
}

void RaiseListener::OnRaiseRequest(const LaunchToken& launch) {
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
    m_activate(*top, launch);
}

bool RequestRaise(const QString& path, const LaunchToken& launch) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    const QByteArray message = launch.ToMessage();
    if (!message.isEmpty()) {
        socket.write(message);
        socket.waitForBytesWritten(kConnectTimeoutMs);
    }
    socket.disconnectFromServer();
    return true;
}
