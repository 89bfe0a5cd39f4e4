#pragma once

namespace platform
{
// Owns a POSIX file descriptor and closes it when it goes.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor (int descriptorToOwn);
    FileDescriptor (FileDescriptor&& other) noexcept;
    ~FileDescriptor();

    FileDescriptor (const FileDescriptor&) = delete;
    FileDescriptor& operator= (const FileDescriptor&) = delete;
    FileDescriptor& operator= (FileDescriptor&&) = delete;

    int get() const { return descriptor; }
    bool isValid() const { return descriptor >= 0; }

private:
    int descriptor = -1;
};
}
