#pragma once
// The workstation's host name, its first IPv4 address and its computer name.
#include <QString>

struct HostIdentity {
    QString name;    // official name of the host look-up
    QString address; // dotted text of its first IPv4 address
};

// Looks up this host's name; both texts are empty when the look-up fails or gives no IPv4 address.
HostIdentity LookUpHost();

// The computer name; throws std::runtime_error("Computer name not detected") when it cannot be read.
QString GetComputerNameText();
