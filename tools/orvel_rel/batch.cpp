#include "orvel_rel/batch.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "orvel_rel/cli_command.h"
#include "orvel_rel/cli_ui.h"
#include "platform/text/font_thread_scope.h"

std::vector<std::string> BatchInputs(const TCliArgs& args, std::vector<std::string> operands)
{
    for (const std::string& list : args.Values("files-from")) {
        std::ifstream file;
        std::istream* in = &std::cin;
        if (list != "-") {
            file.open(list);
            if (!file)
                throw std::runtime_error("cannot read the list \"" + list + "\"");
            in = &file;
        }
        for (std::string line; std::getline(*in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                operands.push_back(line);
        }
        if (in->bad())
            throw std::runtime_error("cannot read the list \"" + list + "\"");
    }
    return operands;
}

std::string BatchOutput(const std::string& folder, const std::string& input, const std::string& extension)
{
    std::string base = input == "-" ? "stdin" : input.substr(input.rfind('/') + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0)
        base.resize(dot);
    return (folder.empty() || folder.back() == '/' ? folder : folder + "/") + base + extension;
}

void RefuseSharedOutputs(const std::vector<std::string>& inputs,
                         const std::function<std::string(const std::string&)>& output)
{
    std::map<std::string, const std::string*> writers;
    for (const std::string& input : inputs) {
        const auto [it, added] = writers.emplace(output(input), &input);
        if (!added)
            throw EUsageError("\"" + InputName(*it->second) + "\" and \"" + InputName(input) + "\" would both be written to \"" +
                              it->first + "\"");
    }
}

int RunBatch(const std::vector<std::string>& inputs, int jobs, const std::function<int(const std::string&)>& work)
{
    TCliUI& ui = CliUI();
    const size_t count = inputs.size();
    // A file counts as failed until its work has answered: one in hand on
    // a thread that ends by an exception of its own (no memory for a
    // message) or one never reached is named in the summary.
    std::vector<int> codes(count, kExitFileError);
    std::atomic<size_t> next{0}, done{0};
    auto worker = [&] {
        for (size_t i; (i = next++) < count;) {
            const TCliUI::TSubject subject(InputName(inputs[i]));
            try {
                codes[i] = work(inputs[i]);
            } catch (const ECliReported&) {
                codes[i] = kExitFileError;
            } catch (const std::exception& e) {
                ui.Write(e.what());
                codes[i] = kExitFileError;
            }
            if (count > 1)
                ui.Progress(std::to_string(++done) + " of " + std::to_string(count) + " files");
        }
    };
    const size_t threads = std::min<size_t>(std::max(jobs, 1), count);
    if (threads <= 1) {
        worker();
    } else {
        std::vector<std::jthread> pool;
        pool.reserve(threads);
        // The files are taken one by one by whichever threads the system
        // gives (no memory for a stack, a process limit); with none, by
        // this one.
        for (size_t t = 0; t < threads; ++t) {
            try {
                pool.emplace_back([&] {
                    try {
                        // Fonts made on a thread go with it.
                        const TFontThreadScope fonts;
                        worker();
                    } catch (const std::exception&) {
                        // The file in hand stays failed; the other
                        // threads go on with the rest.
                    }
                });
            } catch (const std::system_error&) {
                break;
            }
        }
        if (pool.empty())
            worker();
    }
    ui.EndProgress();
    if (count == 1)
        return codes[0];
    std::string failed;
    size_t failures = 0;
    for (size_t i = 0; i < count; ++i)
        if (codes[i] != kExitOk) {
            failed += (failures++ == 0 ? " " : ", ") + InputName(inputs[i]);
        }
    if (failures == 0)
        return kExitOk;
    ui.Write(std::to_string(failures) + " of " + std::to_string(count) + " files failed:" + failed);
    return failures == count ? kExitFileError : kExitPagesFailed;
}
