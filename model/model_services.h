// The open project's services for the model code that has no document at hand: operands validate
// against the project's CPU type and subroutines, elements read their online states, comment boxes
// and symbol bands lay out in the ladder font. Such objects also live outside any document (the
// clipboard, undo copies, a standalone parse), so they reach these through one set that the main
// window installs, not through a document. Null members fall back to harmless defaults.
#pragma once

class IOperandValues;
class IProjectHost;
class ITextMetrics;

struct ModelServices {
    IProjectHost* project = nullptr;
    ITextMetrics* metrics = nullptr;
    IOperandValues* values = nullptr;
};

// The services in force: never null; each falls back to its default without an installed one.
IProjectHost& ProjectHost();
ITextMetrics& TextMetrics();
IOperandValues& OperandValues();

// Installs a set (members may be null); returns the previous one.
ModelServices SetModelServices(const ModelServices& services);

// Installs a set for the life of the object (the main window, tests).
class CScopedModelServices {
public:
    explicit CScopedModelServices(const ModelServices& services) : previous_(SetModelServices(services)) {}
    ~CScopedModelServices() { SetModelServices(previous_); }
    CScopedModelServices(const CScopedModelServices&) = delete;
    CScopedModelServices& operator=(const CScopedModelServices&) = delete;

private:
    ModelServices previous_;
};
