#include "client_main.hpp"

int main() {
    quorvale::client_main();
    return 0;
}
