-- Quoralis archive: empty schema
--
-- Each statement ends with ";" at the end of its line; the script stops at the first statement that
-- fails. The seed user "demo" receives the installation's initial administrator password digest.

--
-- Table structure for table `zev_month`
--

CREATE TABLE IF NOT EXISTS `zev_month` (
  `month_id` varchar(2) NOT NULL,
  `month_name` varchar(50) DEFAULT NULL,
  `month_mini` varchar(50) DEFAULT NULL,
  `number` int(11) DEFAULT NULL,
  PRIMARY KEY (`month_id`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Dumping data for table `zev_month`
--

INSERT INTO `zev_month` (`month_id`, `month_name`, `month_mini`, `number`) VALUES
('01', 'มกราคม', 'ม.ค.', 1),
('02', 'กุมภาพันธ์', 'ก.พ.', 2),
('03', 'มีนาคม', 'มี.ค.', 3),
('04', 'เมษายน', 'เม.ย.', 4),
('05', 'พฤษภาคม', 'พ.ค.', 5),
('06', 'มิถุนายน', 'มิ.ย.', 6),
('07', 'กรกฎาคม', 'ก.ค.', 7),
('08', 'สิงหาคม', 'ส.ค.', 8),
('09', 'กันยายน', 'ก.ย.', 9),
('10', 'ตุลาคม', 'ต.ค.', 10),
('11', 'พฤศจิกายน', 'พ.ย.', 11),
('12', 'ธันวาคม', 'ธ.ค.', 12);

--
-- Table structure for table `zev_set_no`
--

CREATE TABLE IF NOT EXISTS `zev_set_no` (
  `set_no_id` int(50) NOT NULL,
  `set_no` varchar(20) DEFAULT NULL,
  `year_lot` varchar(50) DEFAULT NULL,
  `date_input` datetime DEFAULT NULL,
  `comment` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`set_no_id`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Table structure for table `zev_user`
--

CREATE TABLE IF NOT EXISTS `zev_user` (
  `user_id` varchar(50) NOT NULL,
  `user_name` varchar(50) NOT NULL,
  `user_password` varchar(70) DEFAULT NULL,
  `user_type_id` int(2) DEFAULT NULL,
  `user_note` varchar(250) DEFAULT NULL,
  `last_login` datetime DEFAULT NULL,
  PRIMARY KEY (`user_id`),
  KEY `user_name` (`user_name`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Dumping data for table `zev_user`
--

INSERT INTO `zev_user` (`user_id`, `user_name`, `user_password`, `user_type_id`, `user_note`, `last_login`) VALUES
('1', 'demo', '@ADMIN_PASSWORD_MD5@', 1, NULL, NULL);

--
-- Table structure for table `zev_visit_loterry`
--

CREATE TABLE IF NOT EXISTS `zev_visit_loterry` (
  `visit_opd_id` int(20) NOT NULL,
  `loterry_number` varchar(30) NOT NULL,
  `installment` varchar(20) NOT NULL,
  `set_no` varchar(5) DEFAULT NULL,
  `year_2digit` varchar(2) DEFAULT NULL,
  `vstdate` date DEFAULT NULL,
  `staff` varchar(50) DEFAULT NULL,
  `year` varchar(4) DEFAULT NULL,
  `month` varchar(2) DEFAULT NULL,
  `scan_date` date DEFAULT NULL,
  PRIMARY KEY (`visit_opd_id`),
  KEY `ix_loterry_number_set_no` (`loterry_number`,`installment`,`set_no`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Table structure for table `zev_year`
--

CREATE TABLE IF NOT EXISTS `zev_year` (
  `year_id` int(10) NOT NULL,
  `year_th` int(4) DEFAULT NULL,
  `year_en` int(4) DEFAULT NULL,
  PRIMARY KEY (`year_id`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Dumping data for table `zev_year`
--

INSERT INTO `zev_year` (`year_id`, `year_th`, `year_en`) VALUES
(1, 2559, 2016),
(2, 2560, 2017);

--
-- Table structure for table `zev_year_month`
--

CREATE TABLE IF NOT EXISTS `zev_year_month` (
  `year_month_id` int(11) NOT NULL,
  `year_en` varchar(4) DEFAULT NULL,
  `month` varchar(2) DEFAULT NULL,
  `hn` varchar(12) DEFAULT NULL,
  `vn` varchar(25) DEFAULT NULL,
  `image` longblob,
  PRIMARY KEY (`year_month_id`),
  KEY `vn` (`vn`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Table structure for table `serial`
--

CREATE TABLE IF NOT EXISTS `serial` (
  `name` varchar(50) NOT NULL DEFAULT '',
  `serial_no` int(11) DEFAULT NULL,
  PRIMARY KEY (`name`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Dumping data for table `serial`
--

INSERT INTO `serial` (`name`, `serial_no`) VALUES
('year_month_id', 0),
('set_no_id', 0),
('visit_opd_id', 0);

--
-- Table structure for table `zev_spclty`
--

CREATE TABLE IF NOT EXISTS `zev_spclty` (
  `spclty` char(2) NOT NULL DEFAULT '',
  `name` varchar(150) DEFAULT NULL,
  PRIMARY KEY (`spclty`),
  KEY `name` (`name`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Dumping data for table `zev_spclty`
--

INSERT INTO `zev_spclty` (`spclty`, `name`) VALUES
('00', 'รวม'),
('01', 'ประเภท1'),
('02', 'ประเภท2'),
('03', 'ประเภท3');

--
-- Table structure for table `zev_connect_kav`
--

CREATE TABLE IF NOT EXISTS `zev_connect_kav` (
  `configdb_host` varchar(15) NOT NULL,
  `configdb_user` varchar(50) DEFAULT NULL,
  `configdb_pass` varchar(80) DEFAULT NULL,
  `configdb_db` varchar(50) NOT NULL,
  `configdb_hospcode` varchar(5) DEFAULT NULL,
  `status` varchar(250) NOT NULL DEFAULT '',
  `hospitalname` varchar(250) DEFAULT NULL,
  PRIMARY KEY (`configdb_host`,`configdb_db`,`status`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Dumping data for table `zev_connect_kav`
-- (sample rows; no password is stored here)
--

INSERT INTO `zev_connect_kav` (`configdb_host`, `configdb_user`, `configdb_pass`, `configdb_db`, `configdb_hospcode`, `status`, `hospitalname`) VALUES
('localhost', 'zev', NULL, 'kav', '00000', 'server_main', 'โรงพยาบาลตัวอย่าง'),
('localhost', 'zev', NULL, 'kav', '00000', 'server_log', NULL),
('localhost', 'zev', NULL, 'aaadb', '00000', 'server_scan', NULL);

--
-- Table structure for table `zev_hn_data`
--

CREATE TABLE IF NOT EXISTS `zev_hn_data` (
  `hn_data_id` int(11) NOT NULL,
  `hn` varchar(12) DEFAULT NULL,
  `date_regis` datetime DEFAULT NULL,
  `image` longblob,
  PRIMARY KEY (`hn_data_id`),
  KEY `hn` (`hn`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Table structure for table `zev_sys_var`
--

CREATE TABLE IF NOT EXISTS `zev_sys_var` (
  `sys_name` varchar(250) NOT NULL,
  `sys_value` varchar(250) DEFAULT NULL,
  `sys_var_guid` varchar(38) DEFAULT NULL,
  `kav_guid` varchar(38) DEFAULT NULL,
  PRIMARY KEY (`sys_name`),
  KEY `ix_sys_var_guid` (`sys_var_guid`) USING BTREE
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

--
-- Table structure for table `zev_other`
--

CREATE TABLE IF NOT EXISTS `zev_other` (
  `other_id` int(20) NOT NULL,
  `document_title` varchar(150) NOT NULL,
  `other_type` varchar(20) NOT NULL,
  `date_update` date DEFAULT NULL,
  `department_id` varchar(20) DEFAULT NULL,
  `short_id` varchar(20) DEFAULT NULL,
  `date_input` date DEFAULT NULL,
  `description` text,
  `comment` varchar(100) DEFAULT NULL,
  `document_id` varchar(11) DEFAULT NULL,
  `staff` varchar(50) DEFAULT NULL,
  `year` varchar(4) DEFAULT NULL,
  `month` varchar(2) DEFAULT NULL,
  PRIMARY KEY (`other_id`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Table structure for table `zev_other_type`
--

CREATE TABLE IF NOT EXISTS `zev_other_type` (
  `other_type` char(2) NOT NULL DEFAULT '',
  `other_type_name` varchar(150) DEFAULT NULL,
  PRIMARY KEY (`other_type`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Dumping data for table `zev_other_type`
--

INSERT INTO `zev_other_type` (`other_type`, `other_type_name`) VALUES
('1', 'other 1'),
('2', 'other 2');

--
-- Table structure for table `zev_visit_ipd`
--

CREATE TABLE IF NOT EXISTS `zev_visit_ipd` (
  `visit_ipd_id` int(20) NOT NULL,
  `an` varchar(30) NOT NULL,
  `hn` varchar(20) NOT NULL,
  `spclty` varchar(5) DEFAULT NULL,
  `category_id` varchar(5) DEFAULT NULL,
  `regdate` date DEFAULT NULL,
  `dchdate` date DEFAULT NULL,
  `staff` varchar(50) DEFAULT NULL,
  `year` varchar(4) DEFAULT NULL,
  `month` varchar(2) DEFAULT NULL,
  PRIMARY KEY (`visit_ipd_id`),
  KEY `ix_an_hn` (`an`,`hn`,`category_id`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Table structure for table `system_backup_log`
--

CREATE TABLE IF NOT EXISTS `system_backup_log` (
  `backup_log_id` int(11) NOT NULL,
  `backup_datetime` datetime DEFAULT NULL,
  `backup_computer` varchar(50) DEFAULT NULL,
  `backup_filename` varchar(250) DEFAULT NULL,
  `backup_size` double(15,3) DEFAULT NULL,
  PRIMARY KEY (`backup_log_id`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Table structure for table `zev_user_type`
--

CREATE TABLE IF NOT EXISTS `zev_user_type` (
  `user_type_id` char(2) NOT NULL DEFAULT '',
  `user_type_name` varchar(150) DEFAULT NULL,
  PRIMARY KEY (`user_type_id`),
  KEY `name` (`user_type_name`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Dumping data for table `zev_user_type`
--

INSERT INTO `zev_user_type` (`user_type_id`, `user_type_name`) VALUES
('1', 'admin'),
('2', 'staff');

--
-- Table structure for table `zev_short`
--

CREATE TABLE IF NOT EXISTS `zev_short` (
  `short_id` varchar(5) NOT NULL,
  `short_name` varchar(200) DEFAULT NULL,
  PRIMARY KEY (`short_id`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Dumping data for table `zev_short`
--

INSERT INTO `zev_short` (`short_id`, `short_name`) VALUES
('01', 'งบ.'),
('02', 'บบ.'),
('03', 'ปป.');

--
-- Table structure for table `zev_department`
--

CREATE TABLE IF NOT EXISTS `zev_department` (
  `department_id` varchar(5) NOT NULL,
  `department_name` varchar(200) DEFAULT NULL,
  PRIMARY KEY (`department_id`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Dumping data for table `zev_department`
--

INSERT INTO `zev_department` (`department_id`, `department_name`) VALUES
('01', 'การเงิน'),
('02', 'พัสดุ'),
('03', 'บริหาร');

--
-- Table structure for table `zev_user_history`
--

CREATE TABLE IF NOT EXISTS `zev_user_history` (
  `user_history_id` int(11) NOT NULL,
  `user_id` varchar(50) DEFAULT NULL,
  `detail` varchar(200) DEFAULT NULL,
  `hn` varchar(12) DEFAULT NULL,
  `vn` varchar(25) DEFAULT NULL,
  `an` varchar(12) DEFAULT NULL,
  `history_date` datetime DEFAULT NULL,
  `computer` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`user_history_id`)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

--
-- Table structure for table `zev_cover_sheet`
--

CREATE TABLE IF NOT EXISTS `zev_cover_sheet` (
  `cover_sheet_id` int(11) NOT NULL,
  `vn` varchar(30) DEFAULT NULL,
  `hn` varchar(20) DEFAULT NULL,
  `spclty` varchar(5) DEFAULT NULL,
  `active` varchar(2) DEFAULT NULL,
  `user_id` varchar(50) DEFAULT NULL,
  `last_update` datetime DEFAULT NULL,
  PRIMARY KEY (`cover_sheet_id`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;
