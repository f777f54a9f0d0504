#pragma once

#include <cstdint>
#include <string>

void uci_dispatch(const std::string& line);
bool command_is(const std::string& line, const char* word);
// Reads lines until end of input; returns the exit status.
int command_loop();
