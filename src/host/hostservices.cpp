/*
 * Holds the one installed host in a file-local pointer; host() throws std::logic_error until
 * setHost installs one.
 */
#include "hostservices.h"

#include <stdexcept>

namespace pk {

namespace {
HostServices *g_host = nullptr;
}

HostServices &host()
{
    if (!g_host)
        throw std::logic_error("no host services installed");
    return *g_host;
}

void setHost(HostServices *services)
{
    g_host = services;
}

bool hasHost()
{
    return g_host != nullptr;
}

} // namespace pk
