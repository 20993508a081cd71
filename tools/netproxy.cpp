// netproxy: the network-conditions proxy on its own, for a client that is not run by gameclient
// (or several). Commands on standard input change the conditions while it runs.
#include "NetProxy.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

// Checks the route and conditions, starts the proxy, then obeys standard input until "quit" or end
// of input. It returns 2 for bad arguments, 1 if the proxy cannot start and 0 otherwise.
int main(int argc, char** argv) {
    std::string route, net;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--net" && i + 1 < argc) {
            net = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::puts(
                "Usage: netproxy LISTENPORT=HOST:PORT [--net LIST]\n"
                "LIST: delay=MS,jitter=MS,bandwidth=BYTES_PER_S,cut-after=BYTES,cut-at=S,stall-at=S\n"
                "Commands on standard input: cut | stall | answer | down | up | delay MS | quit");
            return 0;
        } else {
            // Any other argument is taken as the route, and the last one wins.
            route = arg;
        }
    }
    // The route is split at the first '=' and the last ':'. In "9000=host:80" these are at 4 and
    // 9, so the host is the 4 characters from 5. Requiring the colon at eq + 2 or later rejects an
    // empty host such as "9000=:80".
    size_t eq = route.find('='), colon = route.rfind(':');
    if (eq == std::string::npos || colon == std::string::npos || colon < eq + 2) {
        std::fputs("netproxy: wants LISTENPORT=HOST:PORT (see --help)\n", stderr);
        return 2;
    }
    NetConditions conditions;
    std::string error;
    // Without --net the list is empty and is still parsed.
    if (!NetConditions::parse(net, &conditions, &error)) {
        std::fprintf(stderr, "netproxy: %s\n", error.c_str());
        return 2;
    }
    NetProxy proxy;
    auto logger = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    if (!proxy.start(std::atoi(route.substr(0, eq).c_str()), route.substr(eq + 1, colon - eq - 1),
                     std::atoi(route.substr(colon + 1).c_str()), conditions, logger, &error)) {
        std::fprintf(stderr, "netproxy: %s\n", error.c_str());
        return 1;
    }
    std::string command;
    // Closing standard input ends the loop just as "quit" does, and both go on to stop the proxy.
    while (std::getline(std::cin, command)) {
        if (command == "cut") {
            proxy.cutNow();
        } else if (command == "stall" || command == "answer") {
            // One branch serves both words: "stall" turns the state on and "answer" turns it off.
            proxy.setStalled(command == "stall");
        } else if (command == "down" || command == "up") {
            proxy.setRefusing(command == "down");
        } else if (command.rfind("delay ", 0) == 0) {
            // Skips the 6 characters of "delay ", so "delay 250" passes 250.
            proxy.setDelay(std::atoi(command.c_str() + 6));
        } else if (command == "quit") {
            break;
        } else if (!command.empty()) {
            std::fprintf(stderr, "netproxy: unknown command \"%s\"\n", command.c_str());
        }
    }
    proxy.stop();
    return 0;
}
