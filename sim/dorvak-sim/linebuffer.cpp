#include "sim/dorvak-sim/linebuffer.h"

void LineBuffer::append(const QByteArray &bytes)
{
    buffer_.append(bytes);
}

void LineBuffer::clear()
{
    buffer_.clear();
    dropping_ = false;
    dropped_ = 0;
}

LineBuffer::Result LineBuffer::take(QByteArray &line)
{
    const qsizetype nl = buffer_.indexOf('\n');
    if (dropping_) {
        if (nl < 0) {
            dropped_ += buffer_.size();
            buffer_.clear();
            return None;
        }
        dropped_ += nl;
        buffer_.remove(0, nl + 1);
        line = QByteArray::number(dropped_);
        dropping_ = false;
        dropped_ = 0;
        return TooLong;
    }
    if (nl < 0) {
        if (buffer_.size() > maxLine_) {
            dropping_ = true;
            dropped_ = buffer_.size();
            buffer_.clear();
        }
        return None;
    }
    if (nl > maxLine_) {
        line = QByteArray::number(nl);
        buffer_.remove(0, nl + 1);
        return TooLong;
    }
    line = buffer_.left(nl);
    buffer_.remove(0, nl + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return Line;
}
