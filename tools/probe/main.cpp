// tarvex-probe: the common options, then the subcommand word; each subcommand registers itself (Cmd*.cpp).
#include "probe/Probe.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

void PrintUsage(std::ostream& out)
{
    out << "usage: tarvex-probe [--release DIR] [--titles CODE,...] [--location ZIP] [--wage N] COMMAND [OPTION...]\n"
           "commands:\n";
    // Walks the registered commands, so a new subcommand is listed without a change here.
    for (const probe::CProbeCommand* command : probe::CProbeCommand::All())
        out << "  " << command->name << " " << command->usage << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised only as the first argument, ahead of option parsing, so it works without
    // a Qt session.
    if (!args.empty() && (args.front() == "--help" || args.front() == "-h")) {
        PrintUsage(std::cout);
        return probe::kExitOk;
    }
    try {
        probe::CommonOptions options;
        // at is the index of the command word; when it reaches the argument count, nothing but
        // options was given.
        const size_t at = probe::ParseCommonOptions(args, options);
        if (at >= args.size()) probe::Fail(probe::kExitUsage, "no command given (tarvex-probe --help lists them)");
        const probe::CProbeCommand* command = probe::CProbeCommand::Find(args[at]);
        if (!command) probe::Fail(probe::kExitUsage, "unknown command: " + args[at]);
        // Qt sees the program name only: the probe's options are its own.
        static int qtArgc = 1;
        // Qt keeps referring to argc and argv while the application object lives, so both are
        // static and outlast session.
        static char* qtArgv[] = {argv[0], nullptr};
        probe::CProbe session(qtArgc, qtArgv);
        session.options = options;
        // With the command at index 2, the handler gets the arguments from index 3 on.
        probe::CArgs rest(std::vector<std::string>(args.begin() + static_cast<long>(at) + 1, args.end()));
        return command->handler(session, rest);
    } catch (const probe::Failure& failure) {
        // Flushed first so that the message follows the output already produced when both streams
        // share a terminal.
        std::cout.flush();
        std::cerr << "tarvex-probe: " << failure.message << '\n';
        return failure.status;
    }
}
