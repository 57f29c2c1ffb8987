#include "vpcd_tag_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace vek::testing {
namespace {

constexpr std::uint8_t kGetAtr = 0x04;

}  // namespace

VpcdTagLink::VpcdTagLink(sim::EmulatedNfcTag& tag) : tag_(tag) {}

VpcdTagLink::~VpcdTagLink()
{
    if (socket_ >= 0)
        ::close(socket_);
}

bool VpcdTagLink::connect(int port, std::chrono::milliseconds patience)
{
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            // Small messages both ways: without these every exchange waits
            // for a delayed acknowledgement (about 40 ms).
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            socket_ = fd;
            tag_.presented();
            return true;
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool VpcdTagLink::receive(std::vector<std::uint8_t>& payload)
{
    auto readExactly = [&](std::uint8_t* into, std::size_t count) {
        std::size_t got = 0;
        while (got < count) {
            if (stopping_)
                return false;
            pollfd p{socket_, POLLIN, 0};
            const int ready = ::poll(&p, 1, 100);
            if (ready < 0 && errno != EINTR)
                return false;
            if (ready <= 0)
                continue;
            const int on = 1;
            ::setsockopt(socket_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
            const ssize_t n = ::recv(socket_, into + got, count - got, 0);
            if (n <= 0)
                return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    };
    std::uint8_t length[2];
    if (!readExactly(length, 2))
        return false;
    payload.resize(static_cast<std::size_t>(length[0] << 8 | length[1]));
    return payload.empty() || readExactly(payload.data(), payload.size());
}

bool VpcdTagLink::send(const std::vector<std::uint8_t>& payload)
{
    std::vector<std::uint8_t> message = {static_cast<std::uint8_t>(payload.size() >> 8),
                                         static_cast<std::uint8_t>(payload.size() & 0xFF)};
    message.insert(message.end(), payload.begin(), payload.end());
    std::size_t sent = 0;
    while (sent < message.size()) {
        const ssize_t n = ::send(socket_, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

VpcdTagLink::End VpcdTagLink::serve()
{
    if (socket_ < 0)
        return End::failed;
    std::vector<std::uint8_t> payload;
    for (;;) {
        if (!receive(payload))
            return stopping_ ? End::stopped : End::readerClosed;
        if (payload.size() == 1) {
            if (payload[0] == kGetAtr && !send(tag_.atr()))
                return End::readerClosed;
            continue;
        }
        const sim::TagAnswer answer = tag_.answer(payload);
        switch (answer.kind) {
            case sim::TagAnswer::Kind::removed:
                ::close(socket_);
                socket_ = -1;
                return End::tagRemoved;
            case sim::TagAnswer::Kind::silent:
                continue;  // the reader waits for an answer that never comes
            case sim::TagAnswer::Kind::response:
                ++apdus_;
                if (!send(answer.response))
                    return End::readerClosed;
        }
    }
}

void VpcdTagLink::stop()
{
    stopping_ = true;
}

}  // namespace vek::testing
