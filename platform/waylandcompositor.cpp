#include "platform/waylandcompositor.h"

#include "platform/logging.h"

#include <QByteArray>
#include <QFileInfo>

#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace platform {
namespace {

// The scale event came with version 2 of wl_output.
constexpr std::uint32_t kScaleVersion = 2;

struct Output {
    wl_output* proxy = nullptr;
    int scale = 1;
};

// The global through which a compositor offers to draw its clients' title bars; only its
// presence matters, so the protocol's own bindings are not needed.
constexpr const char* kDecorationManager = "zxdg_decoration_manager_v1";

struct Query {
    std::vector<std::unique_ptr<Output>> outputs;
    bool decorationManager = false;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    auto* query = static_cast<Query*>(data);
    if (std::strcmp(interface, kDecorationManager) == 0)
        query->decorationManager = true;
    if (std::strcmp(interface, wl_output_interface.name) != 0)
        return;
    auto output = std::make_unique<Output>();
    // An output too old to tell its scale is shown at 1.
    if (version >= kScaleVersion) {
        static const wl_output_listener listener = {
            [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
               std::int32_t, const char*, const char*, std::int32_t) {},
            [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
            [](void*, wl_output*) {},
            [](void* target, wl_output*, std::int32_t scale) {
                static_cast<Output*>(target)->scale = scale;
            },
            [](void*, wl_output*, const char*) {},
            [](void*, wl_output*, const char*) {},
        };
        output->proxy = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, kScaleVersion));
        wl_output_add_listener(output->proxy, &listener, output.get());
    }
    query->outputs.push_back(std::move(output));
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

struct Answer {
    std::optional<WaylandCompositor> compositor;
    QByteArray failure;
};

// Runs on a thread of its own, so that a compositor that never answers holds only that thread.
// It logs nothing itself: the start may by then hold messages back in a way meant for one thread.
Answer askCompositor() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return {std::nullopt,
                QByteArray("no Wayland compositor could be reached: ") + std::strerror(errno)};
    Query query;
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener registryListener = {onGlobal, onGlobalRemove};
    wl_registry_add_listener(registry, &registryListener, &query);
    // The first round trip announces the outputs, the second brings their scales.
    const bool answered = wl_display_roundtrip(display) >= 0 && wl_display_roundtrip(display) >= 0;
    Answer answer;
    if (answered) {
        answer.compositor.emplace();
        answer.compositor->decoratesWindows = query.decorationManager;
        for (const auto& output : query.outputs)
            answer.compositor->outputScales.push_back(output->scale);
    } else {
        answer.failure =
            QByteArray("the Wayland compositor broke off while telling its outputs: ") +
            std::strerror(wl_display_get_error(display));
    }
    for (const auto& output : query.outputs)
        if (output->proxy)
            wl_output_destroy(output->proxy);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answer;
}

} // namespace

std::optional<WaylandCompositor> askWaylandCompositor(std::chrono::milliseconds patience) {
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return std::nullopt;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") ||
         !QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") +
                            QStringLiteral("/wayland-0"))))
        return std::nullopt;
    // The thread may outlive this call when the compositor is slow; what it finds then is
    // dropped with the promise it shares.
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promise->get_future();
    std::thread([promise] { promise->set_value(askCompositor()); }).detach();
    if (answer.wait_for(patience) != std::future_status::ready) {
        qCDebug(lcPlatform) << "the Wayland compositor did not tell its outputs within"
                            << patience.count() << "ms";
        return std::nullopt;
    }
    Answer told = answer.get();
    if (!told.compositor)
        qCDebug(lcPlatform).noquote() << told.failure;
    return told.compositor;
}

} // namespace platform
