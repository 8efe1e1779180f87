#pragma once

#include <string>

// The two addresses the LINE invitation ends with: the app's store page and the game's information
// page, both settings of the build.
struct AlertLinks {
    std::string storePage;
    std::string gameInfoPage;
};

AlertLinks alertLinks();
