#pragma once
// The state machine behind the device manager screen: loads a model's
// description from the assets, optionally filled from a configuration image
// read over NFC or USB, together with the channel plans and image layouts
// the settings editor needs; hands the file events to the file operations.
//
// Every event begins with Idle and a reload of the plan and layout tables.
// LoadDevice then gives Loading and one of Loaded, Error(-1), WrongDevice or
// LoadFailed; LoadDeviceUSB gives Loading and one of Loaded, Error(-1) or
// LoadFailed; a save ends with ConfigSaved (the file, or nothing). Asset
// reads and decoding run on the worker pool.

#include "logic/bloc/closable_bloc.h"
#include "logic/device_manager/device_file_operations.h"
#include "logic/device_manager/device_manager_event.h"
#include "logic/device_manager/device_manager_state.h"

#include <memory>
#include <string>

namespace vek {

class AssetStore;
struct CustomDefaults;

class DeviceManagerBloc : public Bloc<DeviceManagerEvent, DeviceManagerState> {
public:
    static constexpr const char* kLogTag = "bloc_device_manager";

    // `flavor` gives the description folder; it must outlive the machine.
    DeviceManagerBloc(std::shared_ptr<const AssetStore> assets, const CustomDefaults& flavor);

    std::string blocName() const override { return "DeviceManagerBloc"; }

    // Installs the file operations (null: none; the file events then only
    // log that they cannot be done).
    void setFileOperations(std::shared_ptr<DeviceFileOperations> operations);

    // The model id whose description a LoadDevice loads: the catalogue
    // record's id when it is ten times the event's id (the newer model of an
    // old/new pair), else the event's id.
    static int assetIdFor(const LoadDevice& event);

protected:
    QCoro::Task<void> mapEventToState(DeviceManagerEvent event) override;
    void onHandlerError(const std::string& eventText, const std::string& message) override;

private:
    QCoro::Task<DeviceFileContext> loadTables() const;
    QCoro::Task<void> loadDevice(LoadDevice event, DeviceFileContext tables);
    QCoro::Task<void> loadDeviceUsb(LoadDeviceUSB event, DeviceFileContext tables);
    QCoro::Task<void> runFileOperation(DeviceManagerEvent event, DeviceFileContext tables);
    // Emits WrongDevice and answers false when the decoded firmware release
    // does not fit the description's library generation.
    bool firmwareAccepted(const VekDeviceDsp& device);
    void failLoad(DeviceManagerStateLoadFailed failed);

    std::shared_ptr<const AssetStore> assets_;
    const CustomDefaults* flavor_;
    std::shared_ptr<DeviceFileOperations> fileOperations_;
};

}  // namespace vek
