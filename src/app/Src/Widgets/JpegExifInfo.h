#pragma once

// Values decoded from a JPEG's Exif block.
struct JpegExifInfo
{
    // 0 when the file has no valid orientation, otherwise 1 to 8.
    int orientation = 0;
};
